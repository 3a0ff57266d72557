#pragma once
// The client's record store: every record is one encrypted, integrity-tagged file in the data
// directory, named by the record name. Settings are one-byte integer records, account data
// string records, downloaded game data byte records.
//
// Files are touched only on the main thread. Any other thread hands its request to the main
// thread through a one-slot mailbox that update() serves at every fixed step; a busy slot means
// the request is dropped (a save does nothing, a load gives no record).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/TabTraits.h"

namespace KV_CLIENT_NS {

class Rms {
  public:
    using Bytes = std::vector<int8_t>;

    // Mailbox states. 0, 1 and 2-4 are the documented ones; the others close the gaps that a
    // plain read-then-write slot leaves between threads.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kExecuting = 1;
    static constexpr int32_t kSaveRequested = 2;
    static constexpr int32_t kLoadRequested = 3;
    static constexpr int32_t kExistsRequested = 4;
    static constexpr int32_t kFilling = 5;    // claimed by a requester that is filling in its request
    static constexpr int32_t kDone = 6;       // answered; the requester takes the answer and frees it
    static constexpr int32_t kAbandoned = 7;  // the requester gave up while the main thread worked
    static constexpr int kPollMillis = 5;
    static constexpr int kMaxPolls = 500;

    static inline std::atomic<int32_t> status{kIdle};

    static void saveRMS(const std::string& filename, const Bytes& data);
    // The record's bytes, an empty array for an empty record, or no value when there is none.
    static std::optional<Bytes> loadRMS(const std::string& filename);
    static void saveRMSString(const std::string& filename, const std::string& data);
    static std::optional<std::string> loadRMSString(const std::string& fileName);
    // One byte, the low 8 bits; read back sign-extended. A missing or empty record reads -1.
    static void saveRMSInt(const std::string& file, int x);
    static int loadRMSInt(const std::string& file);
    static bool RMSExists(const std::string& filename);
    static void DeleteStorage(const std::string& path);
    // Deletes every file directly inside the data directory, which both tabs share.
    static void clearAll();
    // Serves the mailbox; the client entry calls it at every fixed step.
    static void update();
    static std::string GetiPhoneDocumentsPath();

    // The records each tab keeps for itself, the saved account ("acc", "pass") and the
    // quick-play accounts ("userAo" + server index), carry the tab's suffix: "acc2", "pass2",
    // "userAo2" + index in tab 2. Every other record is shared by the two tabs.
    static std::string tabRecordName(const std::string& base, const std::string& index = "") {
        return base + kRecordSuffix + index;
    }

    // The file a record name is kept in (the name mapped to a safe file name).
    static std::string recordPath(const std::string& filename);

    // The thread that owns the files: the one that runs the client entry. Until one is set,
    // every caller counts as that thread.
    static void setMainThread(std::thread::id id = std::this_thread::get_id());
    static bool isMainThread();

    static void resetState();

  private:
    enum class Request { Save, Load, Exists };
    static std::optional<Bytes> post(Request kind, const std::string& filename, const Bytes* payload);
    static bool saveNow(const std::string& filename, const Bytes& data);
    static std::optional<Bytes> loadNow(const std::string& filename);
    static bool existsNow(const std::string& filename);

    // The request and its answer. The status word says who may touch them; the lock makes each
    // hand-over a clean copy.
    static inline std::mutex slotMutex;
    static inline std::string filename;
    static inline std::optional<Bytes> data;
    static inline std::atomic<std::thread::id> mainThread{};
};

}  // namespace KV_CLIENT_NS
