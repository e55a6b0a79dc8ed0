#!/usr/bin/env python3
"""What a teacher is handed: the version information and the manifest inside quizkonfig.exe, and
the ZIP package with the program and its guide.

Usage: package_test.py --program quizkonfig.exe --package quizkonfig-<version>-win64.zip
                       --cmakelists CMakeLists.txt

The resources are read straight from the .exe's resource section, as Windows reads them for the
file's properties and for starting the program; the version they must carry is the one that
the CMake project declares.
"""

import argparse
import os
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zipfile

sys.dont_write_bytecode = True

RT_VERSION = 16
RT_MANIFEST = 24
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD
# The compatibility GUID that stands for Windows 10 and Windows 11 alike.
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


class Failure(Exception):
    pass


def project_version(cmakelists):
    text = open(cmakelists, encoding="utf-8").read()
    found = re.search(r"project\(quizkonfig\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", text)
    if not found:
        raise Failure(f"{cmakelists} declares no project version")
    return tuple(int(part) for part in found.groups())


def resources(image):
    """The resources of a PE32+ image, as {type id: {name id: data}} (the first language)."""
    if image[:2] != b"MZ":
        raise Failure("not an MZ executable")
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise Failure("no PE header")
    sections_count, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", image, optional)[0] != 0x20B:
        raise Failure("not a 64-bit (PE32+) image")
    resource_rva, resource_size = struct.unpack_from("<II", image, optional + 112 + 2 * 8)
    if resource_size == 0:
        raise Failure("the image has no resources")
    sections = []
    for i in range(sections_count):
        at = optional + optional_size + 40 * i
        virtual_size, rva, raw_size, raw_at = struct.unpack_from("<IIII", image, at + 8)
        sections.append((rva, max(virtual_size, raw_size), raw_at))

    def file_offset(rva):
        for start, size, raw_at in sections:
            if start <= rva < start + size:
                return raw_at + rva - start
        raise Failure(f"RVA {rva:#x} lies in no section")

    root = file_offset(resource_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", image, root + directory + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", image, root + directory + 16 + 8 * i)
            yield name, target

    found = {}
    for type_id, type_dir in entries(0):
        for name_id, name_dir in entries(type_dir & 0x7FFFFFFF):
            language = next(entries(name_dir & 0x7FFFFFFF))
            data_rva, size = struct.unpack_from("<II", image, root + language[1])
            at = file_offset(data_rva)
            found.setdefault(type_id, {})[name_id] = image[at:at + size]
    return found


def version_block(data, at=0):
    """One node of a VS_VERSIONINFO tree: (key, value bytes, children), and where it ends."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_at = at + 6
    key_end = key_at
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_at:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if kind == 1 else value_length
    value = data[value_at:value_at + value_size]
    children = []
    child_at = (value_at + value_size + 3) & ~3
    while child_at < end:
        child, child_end = version_block(data, child_at)
        children.append(child)
        child_at = (child_end + 3) & ~3
    return (key, value, children), end


def check_version(data, version):
    (key, fixed, children), _ = version_block(data)
    if key != "VS_VERSION_INFO":
        raise Failure(f"the version resource starts with {key!r}")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != FIXED_FILE_INFO_SIGNATURE:
        raise Failure(f"the fixed version information has the signature {signature:#x}")
    numeric = version + (0,)
    for what, ms, ls in [("file", file_ms, file_ls), ("product", product_ms, product_ls)]:
        got = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        if got != numeric:
            raise Failure(f"the {what} version number is {got}, expected {numeric}")

    strings = {}
    for name, _, tables in children:
        if name == "StringFileInfo":
            for _, _, values in tables:
                for value_name, value, _ in values:
                    strings[value_name] = value.decode("utf-16-le").rstrip("\0")
    text = ".".join(str(part) for part in version)
    expected = {"FileDescription": "QUIZ Konfigurator", "ProductName": "quizkonfig",
                "FileVersion": text, "ProductVersion": text}
    for name, wanted in expected.items():
        if strings.get(name) != wanted:
            raise Failure(f"{name} is {strings.get(name)!r}, expected {wanted!r}; "
                          f"the strings are {strings!r}")


def check_manifest(data):
    try:
        assembly = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        raise Failure(f"the manifest is not XML: {error}\n{data!r}")
    levels = [element.get("level") for element in assembly.iter()
              if element.tag.endswith("}requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        raise Failure(f"the manifest asks for the execution levels {levels!r}")
    systems = [element.get("Id").lower() for element in assembly.iter()
               if element.tag.endswith("}supportedOS")]
    if WINDOWS_10_AND_11 not in systems:
        raise Failure(f"the manifest declares the systems {systems!r}, not Windows 10 and 11")


def check_guide(data):
    if not data.startswith(b"\xef\xbb\xbf"):
        raise Failure("LESMEG.txt does not start with the UTF-8 byte-order mark")
    try:
        text = data[3:].decode("utf-8")
    except UnicodeDecodeError as error:
        raise Failure(f"LESMEG.txt is not UTF-8: {error}")
    if not text.endswith("\r\n") or text.replace("\r\n", "").count("\n") or \
            text.replace("\r\n", "").count("\r"):
        raise Failure("LESMEG.txt has a line that does not end in CR LF")
    for needed in ["config.js", "bildeliste.txt", "Ctrl+Z", "Ctrl+C",
                   "quizkonfig.exe < svar.txt", "svar.txt", "svar-uferdig-"]:
        if needed not in text:
            raise Failure(f"LESMEG.txt does not mention {needed!r}")


def check_package(path, program, version):
    expected_name = "quizkonfig-{}.{}.{}-win64.zip".format(*version)
    if os.path.basename(path) != expected_name:
        raise Failure(f"the package is named {os.path.basename(path)}, expected {expected_name}")
    if not os.path.isfile(path):
        raise Failure(f"there is no package at {path}")
    with zipfile.ZipFile(path) as package:
        names = sorted(package.namelist())
        if names != ["LESMEG.txt", "quizkonfig.exe"]:
            raise Failure(f"the package holds {names!r}")
        if package.read("quizkonfig.exe") != open(program, "rb").read():
            raise Failure("the package's quizkonfig.exe is not the one built")
        check_guide(package.read("LESMEG.txt"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--package", required=True)
    parser.add_argument("--cmakelists", required=True)
    args = parser.parse_args()

    checks = []
    try:
        version = project_version(args.cmakelists)
        found = resources(open(args.program, "rb").read())
        checks = [
            ("version information", lambda: check_version(found[RT_VERSION][1], version)),
            ("manifest", lambda: check_manifest(found[RT_MANIFEST][1])),
            ("package", lambda: check_package(args.package, args.program, version)),
        ]
    except (Failure, KeyError) as failure:
        print(f"FAIL reading quizkonfig.exe\n    {failure!r}")
        print("0 passed, 1 failed")
        sys.exit(1)

    passed = failed = 0
    for name, check in checks:
        try:
            check()
            passed += 1
            print(f"ok   {name}")
        except (Failure, KeyError) as failure:
            failed += 1
            print(f"FAIL {name}\n    {failure}")
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
