// The local wall-clock time, for the error line and the answer log's name.
#pragma once

struct LocalTime {
    int year, month, day, hour, minute, second;
};

LocalTime localTimeNow();
