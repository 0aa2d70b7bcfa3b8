// An independent copy of the show's generator recurrence, for tests that count
// draws or predict the values a routine takes from demoRand.
#pragma once

struct RandReplay {
    unsigned state;
    int next() {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
    // The state after `count` more draws.
    unsigned after(long count) const {
        RandReplay copy{state};
        for (long i = 0; i < count; ++i)
            copy.next();
        return copy.state;
    }
};
