"""System-level cases."""
