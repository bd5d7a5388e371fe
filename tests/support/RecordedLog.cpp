/*
 * Reads a recorded run back into memory as its decoded log and store digest, then tests edited
 * copies of that log. expectVerify() needs readBack() to have run: it edits a copy of the log,
 * encodes it to a scratch file, has `talvex --verify` replay it, and compares exit status and
 * output with the case.
 */
#include "support/RecordedLog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cinttypes>
#include <cstdio>
#include <variant>

#include "engine/runlog/RunLogReader.h"
#include "engine/runlog/RunLogWriter.h"
#include "store/UserData.h"

void RecordedLog::readBack(const std::string& logFile, const std::string& store) {
    std::string why;
    eng::RunLogReader::read(dir.read(logFile), log, why);
    storeDigest = storeDigestOf(store);
}

std::string storeDigestOf(const std::string& store) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Zero padding keeps the width fixed, so 0xab becomes 00000000000000ab; 16 digits and the
    // terminator take 17 of the 20 bytes.
    char digest[20];
    std::snprintf(digest, sizeof digest, "%016" PRIx64, UserData::storeDigest(db));
    sqlite3_close(db);
    return digest;
}

void expectVerify(const RecordedLog& recorded, const LogChange& c) {
    ASSERT_FALSE(recorded.log.sessions.empty()) << "the run wrote no log";
    ASSERT_TRUE(std::holds_alternative<eng::Checkpoint>(recorded.log.sessions[0].records.back()));
    // Only this copy is changed, so one recording can serve many cases.
    eng::RunLog log = recorded.log;
    c.change(log.sessions[0].records);
    const std::vector<uint8_t> bytes = eng::RunLogWriter::encode(log);
    TempDir dir;
    dir.write("changed.log", std::string(bytes.begin(), bytes.end()));
    const RunResult result = runTalvex({"--verify", dir.file("changed.log")}, dir.path());
    const std::string tail = result.err.substr(result.err.size() > 2000 ? result.err.size() - 2000 : 0);
    if (*c.reason == '\0') {
        ASSERT_EQ(result.status, 0) << tail;
        EXPECT_NE(result.out.find("store " + recorded.storeDigest + "\n"), std::string::npos) << result.out;
        return;
    }
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.err.find(std::string("talvex: the log does not replay: ") + c.reason), std::string::npos)
        << tail;
}
