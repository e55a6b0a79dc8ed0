// The local wall-clock time, for the error line.
#pragma once

struct LocalTime {
    int year, month, day, hour, minute, second;
};

LocalTime localTimeNow();
