/*
 * Turns a Java method's name, signature and plain arguments into one call, and keeps a bounded
 * record of calls. callStatic builds the body and has it run, while recordCall, on the Java side's
 * path, appends to the record that calls() reads.
 */
#include "bridge/Communicator.h"

#include <cstring>

#include "bridge/ReplayWatch.h"
#include "engine/Engine.h"

namespace {

std::deque<JavaCall>& callRecord() {
    static std::deque<JavaCall> record;
    return record;
}

}  // namespace

int Communicator::callStatic(const std::string& classPath, const std::string& method, const char* signature,
                             std::vector<JavaArg> args, int fallback) {
    std::vector<char> name(method.begin(), method.end());
    // The characters copied from the string carry no terminator, and the char* parameter gives no
    // length.
    name.push_back('\0');
    // Set first because the body may never run. The body holds this local's address, so it must
    // not run after callStatic returns.
    int result = fallback;
    bool wantsResult = returnType(signature) == 'I';
    callAndroidStaticFunc(name.data(), signature,
                          staticCall(std::move(args), wantsResult ? &result : nullptr), classPath);
    return result;
}

const std::deque<JavaCall>& Communicator::calls() { return callRecord(); }

void Communicator::clearCalls() { callRecord().clear(); }

void Communicator::recordCall(const std::string& classPath, const std::string& method,
                              std::vector<JavaArg> args) {
    // The record is of the player's game; a watched replay's calls are its own.
    if (ReplayWatch::isReplaying()) return;
    std::deque<JavaCall>& record = callRecord();
    record.push_back({eng::Director::get().time(), classPath, method, std::move(args)});
    if (record.size() > kCallRecordLimit) record.pop_front();
}

char Communicator::returnType(const char* signature) {
    // "(Ljava/lang/String;)I" gives 'I'; a null signature or one without ')' gives '\0', so
    // callStatic then expects no result.
    const char* close = signature ? std::strchr(signature, ')') : nullptr;
    return close ? close[1] : '\0';
}
