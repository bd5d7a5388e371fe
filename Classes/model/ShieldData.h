// A signed 64-bit counter that notices when its memory was changed behind its back. Next to the value
// it keeps two check words, each a pure function of the value; a change made through renewNum() or
// sumNum() while they disagree with the value stores 0 instead, after which the counter is consistent
// again. Reading never fails. The run's counters (wave, coins, spawn counter, upgrade levels, boss-wave
// flag) live in these.
#pragma once

#include <cstdint>

class ShieldData {
public:
    explicit ShieldData(int64_t v = 0) { initNum(v); }

    // Stores v and derives the check words, without testing the old ones (a fresh start).
    void initNum(int64_t v);
    // Stores v when the guard holds, otherwise 0; the check words follow the stored value.
    void renewNum(int64_t v);
    // renewNum(value + d) with 64-bit wrap-around; a negative d subtracts.
    void sumNum(int64_t d);
    int64_t getNum() const { return num; }
    bool isCanRenew() const;

private:
    // Lets tests alter the memory the way an outside tool would.
    friend class ShieldDataProbe;

    static uint64_t firstCheck(int64_t v);
    static uint64_t secondCheck(int64_t v);

    int64_t num = 0;
    uint64_t checkA = 0;
    uint64_t checkB = 0;
};
