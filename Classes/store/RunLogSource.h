// What the store asks of whoever records the run (the recorder): the log bytes to append in the
// same transaction as a save, so that the log and the store agree at every instant. A save that
// rolls back keeps the bytes pending for the next one.
#pragma once

#include <cstdint>
#include <vector>

class RunLogSource {
public:
    virtual ~RunLogSource() = default;
    // Inside a save's transaction, after its writes; `storeDigest` is the digest of what they left.
    // The bytes to append to the current run's log; empty when there is nothing to add. Null refuses
    // the save: it fails as a lost write would (a replay that must not save beyond its log).
    virtual const std::vector<uint8_t>* sealForSave(uint64_t storeDigest) = 0;
    // The save sealForSave() was asked for committed, or was lost with its log bytes.
    virtual void saveEnded(bool committed) = 0;
    // As each of the store's transactions begins (a write on its own, or a whole batch): true makes
    // it fail as a lost write does, before it reaches the file. A replay loses the ones its log lost.
    virtual bool losesTransaction() { return false; }
    // The transaction that began last was lost (a full disk, a read-only file): the log notes it,
    // since what the store holds from then on depends on it.
    virtual void transactionLost() {}
};
