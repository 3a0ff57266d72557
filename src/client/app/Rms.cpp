/*
 * Stores named records as sealed files and lets other threads reach them through the main thread.
 * The public operations work on the files directly when isMainThread() holds; otherwise post()
 * fills the single slot, raises a request state and sleeps in short polls until update() has
 * answered. The atomic status decides whose turn it is, while slotMutex guards the copies of
 * filename and data. The string and integer records are only encodings on top of saveRMS() and
 * loadRMS(). update() must keep running on the main thread, or waiting callers run into the
 * timeout.
 */
#include "app/Rms.h"

#include <fmt/format.h>

#include <chrono>
#include <limits>

#include "app/mSystem.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/RecordFile.h"
#include "platform/RecordKeys.h"

namespace KV_CLIENT_NS {
namespace {
// Cached game data is at most a few megabytes; anything far larger is not a record of ours.
constexpr size_t kMaxRecordFile = size_t{256} << 20;

const uint8_t* unsignedBytes(const Rms::Bytes& b) {
    return reinterpret_cast<const uint8_t*>(b.data());
}

// Each byte keeps its bit pattern: 200 becomes -56.
Rms::Bytes toSigned(const std::vector<uint8_t>& b) {
    return Rms::Bytes(b.begin(), b.end());
}
}  // namespace

std::string Rms::GetiPhoneDocumentsPath() {
    return platform::files::dataDir();
}

std::string Rms::recordPath(const std::string& name) {
    return GetiPhoneDocumentsPath() + "/" + platform::files::safeFileName(name);
}

void Rms::setMainThread(std::thread::id id) {
    mainThread.store(id);
}

bool Rms::isMainThread() {
    const std::thread::id owner = mainThread.load();
    return owner == std::thread::id{} || owner == std::this_thread::get_id();
}

void Rms::resetState() {
    std::lock_guard lock(slotMutex);
    status.store(kIdle);
    filename.clear();
    data.reset();
    mainThread.store(std::thread::id{});
}

// ---- direct file access (main thread) ----

bool Rms::saveNow(const std::string& name, const Bytes& bytes) {
    const auto keys = platform::record::keys();
    if (!keys) return false;
    // Sealing happens before any file is touched, so a failure here leaves the previous record as
    // it was.
    const auto file = platform::record::seal(*keys, unsignedBytes(bytes), bytes.size());
    if (!file) {
        mSystem::LogError(fmt::format("rms: cannot encrypt {}", name));
        return false;
    }
    // Owner-only: records hold the saved accounts.
    return platform::files::writeAtomically(recordPath(name), file->data(), file->size(), true);
}

std::optional<Rms::Bytes> Rms::loadNow(const std::string& name) {
    const auto file = platform::files::readAll(recordPath(name), kMaxRecordFile);
    if (!file) return std::nullopt;
    // An empty file counts as an empty record and is answered before the keys are needed; a file
    // that cannot be opened with the keys reads like a missing one.
    if (file->empty()) return Bytes{};
    const auto keys = platform::record::keys();
    if (!keys) return std::nullopt;
    const auto record = platform::record::open(*keys, file->data(), file->size());
    if (!record) return std::nullopt;
    return toSigned(*record);
}

bool Rms::existsNow(const std::string& name) {
    return platform::files::exists(recordPath(name));
}

// ---- the mailbox ----

std::optional<Rms::Bytes> Rms::post(Request kind, const std::string& name, const Bytes* payload) {
    // Claiming the slot is one compare-and-exchange, so two requesters can never both own it.
    int32_t expected = kIdle;
    if (!status.compare_exchange_strong(expected, kFilling)) return std::nullopt;
    {
        // While the state is kFilling, update() ignores the slot, so a half-written request is
        // never served.
        std::lock_guard lock(slotMutex);
        filename = name;
        if (payload)
            data = *payload;
        else
            data.reset();
    }
    const int32_t requested = kind == Request::Save   ? kSaveRequested
                              : kind == Request::Load ? kLoadRequested
                                                      : kExistsRequested;
    // Publishing the request comes last: from here on update() may take the name and payload.
    status.store(requested);

    auto takeAnswer = [] {
        std::optional<Bytes> answer;
        {
            std::lock_guard lock(slotMutex);
            answer = std::move(data);
            data.reset();
        }
        // The slot is freed only after the answer has been moved out; otherwise the next requester
        // could overwrite it first.
        status.store(kIdle);
        return answer;
    };
    // 500 polls of 5 ms make the caller wait at least 2.5 seconds before it gives up.
    for (int i = 0; i < kMaxPolls; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMillis));
        if (status.load() == kDone) return takeAnswer();
    }
    // No answer in time: withdraw the request if the main thread has not taken it up, or leave
    // the slot for the main thread to free when it finishes.
    expected = requested;
    // Both exchanges can lose a race with update(). If the request is no longer pending, it is
    // either executing, and is marked kAbandoned so that update() frees the slot, or already done,
    // and the answer is taken as usual. A withdrawn save is never written, but an abandoned one
    // may still reach the file.
    if (status.compare_exchange_strong(expected, kIdle)) return std::nullopt;
    expected = kExecuting;
    if (status.compare_exchange_strong(expected, kAbandoned)) return std::nullopt;
    return takeAnswer();  // answered just now
}

void Rms::update() {
    int32_t request = status.load();
    if (request != kSaveRequested && request != kLoadRequested && request != kExistsRequested) return;
    if (!status.compare_exchange_strong(request, kExecuting)) return;  // withdrawn meanwhile
    std::string name;
    std::optional<Bytes> payload;
    {
        // The request is copied out under the lock, so the slow file work below runs without
        // holding it.
        std::lock_guard lock(slotMutex);
        name = filename;
        payload = std::move(data);
        data.reset();
    }
    std::optional<Bytes> answer;
    if (request == kSaveRequested) {
        if (payload) saveNow(name, *payload);
    } else if (request == kLoadRequested) {
        answer = loadNow(name);
    } else {
        // Existence travels through the same byte-array answer as one byte, 1 or 0, which
        // RMSExists() decodes.
        answer = Bytes{static_cast<int8_t>(existsNow(name) ? 1 : 0)};
    }
    {
        std::lock_guard lock(slotMutex);
        data = std::move(answer);
    }
    // The answer is already in place when kDone appears. An exchange is used instead of a plain
    // store because the requester may have switched the state to kAbandoned during the file work.
    int32_t executing = kExecuting;
    if (!status.compare_exchange_strong(executing, kDone)) {
        // The requester gave up: nobody takes the answer.
        std::lock_guard lock(slotMutex);
        data.reset();
        status.store(kIdle);
    }
}

// ---- the public operations ----

void Rms::saveRMS(const std::string& name, const Bytes& bytes) {
    if (isMainThread())
        saveNow(name, bytes);
    else
        post(Request::Save, name, &bytes);
}

std::optional<Rms::Bytes> Rms::loadRMS(const std::string& name) {
    if (isMainThread()) return loadNow(name);
    return post(Request::Load, name, nullptr);
}

bool Rms::RMSExists(const std::string& name) {
    if (isMainThread()) return existsNow(name);
    const auto answer = post(Request::Exists, name, nullptr);
    // A busy slot or a timeout gives no answer and therefore reads as false, the same as a missing
    // record.
    return answer && answer->size() == 1 && (*answer)[0] == 1;
}

void Rms::saveRMSString(const std::string& name, const std::string& text) {
    // The big-endian 16-bit byte count of writeUTF; a longer text could not be read back.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
        mSystem::LogError(fmt::format("rms: text of {} bytes too long for {}", text.size(), name));
        return;
    }
    Bytes bytes;
    bytes.reserve(2 + text.size());
    // The high byte goes first: a text of 300 bytes (0x012C) starts with 1 and 44.
    bytes.push_back(static_cast<int8_t>(text.size() >> 8));
    bytes.push_back(static_cast<int8_t>(text.size() & 0xFF));
    for (char c : text) bytes.push_back(static_cast<int8_t>(c));
    saveRMS(name, bytes);
}

std::optional<std::string> Rms::loadRMSString(const std::string& name) {
    const auto bytes = loadRMS(name);
    if (!bytes || bytes->size() < 2) return std::nullopt;
    // The bytes are signed, so each goes through uint8_t first; a stored -56 would otherwise
    // extend its sign into the high byte instead of counting as 200.
    const auto count =
        static_cast<int16_t>((static_cast<uint8_t>((*bytes)[0]) << 8) | static_cast<uint8_t>((*bytes)[1]));
    // A count larger than the bytes that follow it is rejected, which keeps the copy below inside
    // the record. Extra bytes after the text are ignored.
    if (count < 0 || static_cast<size_t>(count) > bytes->size() - 2) return std::nullopt;
    return std::string(bytes->begin() + 2, bytes->begin() + 2 + count);
}

void Rms::saveRMSInt(const std::string& name, int x) {
    saveRMS(name, Bytes{static_cast<int8_t>(x & 0xFF)});
}

int Rms::loadRMSInt(const std::string& name) {
    const auto bytes = loadRMS(name);
    if (!bytes || bytes->empty()) return -1;
    // The signed byte widens with its sign, so a saved 200 returns as -56, and a saved 255 looks
    // the same as a missing record.
    return (*bytes)[0];
}

void Rms::DeleteStorage(const std::string& path) {
    platform::files::removeFile(recordPath(path));
}

void Rms::clearAll() {
    // A planned reset (first start, another zoom level): worth a line, not an error.
    platform::logLine(kTab, platform::LogLevel::Info, "clean rms");
    const std::string dir = GetiPhoneDocumentsPath();
    // Listed names are already file names, so they are joined to the directory without
    // recordPath().
    for (const auto& name : platform::files::listFiles(dir)) platform::files::removeFile(dir + "/" + name);
}

}  // namespace KV_CLIENT_NS
