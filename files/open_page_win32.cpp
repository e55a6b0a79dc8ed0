#include "files/open_page.h"

#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "files/wide_win32.h"

bool openPage(std::string_view name) {
    if (name.empty() || name.find_first_of("/\\:") != std::string_view::npos) return false;
    std::wstring relative = toWide(name);
    DWORD size = GetFullPathNameW(relative.c_str(), 0, nullptr, nullptr);
    if (size == 0) return false;
    std::wstring path(size, L'\0');
    DWORD length = GetFullPathNameW(relative.c_str(), size, path.data(), nullptr);
    if (length == 0 || length >= size) return false;
    path.resize(length);

    // The shell may hand the file to its program through COM; it asks for an apartment of the
    // calling thread, and for no OLE 1 DDE.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    SHELLEXECUTEINFOW open{};
    open.cbSize = sizeof open;
    // Done handing the file over before the call returns (the program may end soon after), and
    // no message box of the shell's own: the dialogue says what to do instead. The browser gets
    // none of this program's handles, its console's included.
    open.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    open.lpVerb = L"open";
    open.lpFile = path.c_str();
    open.nShow = SW_SHOWNORMAL;
    bool opened = ShellExecuteExW(&open) != FALSE;
    if (SUCCEEDED(com)) CoUninitialize();
    return opened;
}
