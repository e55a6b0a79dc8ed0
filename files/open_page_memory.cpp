/*
 * Notes each requested name, unchecked, in one process-wide list and reports success.
 */
#include "files/open_page.h"

#include "files/open_page_memory.h"

std::vector<std::string>& pagesOpened() {
    static std::vector<std::string> opened;
    return opened;
}

bool openPage(std::string_view name) {
    pagesOpened().emplace_back(name);
    return true;
}
