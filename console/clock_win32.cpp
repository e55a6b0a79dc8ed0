/*
 * Reads local time through the Windows API.
 */
#include <windows.h>

#include "console/clock.h"

LocalTime localTimeNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // wYear is already the full year, and wMonth starts at 1.
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}
