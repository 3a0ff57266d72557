/*
 * Runs the server's end of one client connection, from the key exchange through login and
 * character choice to play. onBytes feeds the codec and passes each complete frame to handle,
 * which gives it to the live world or to a handler here; a handler that returns false ends the
 * session, with the first reason kept in closeReason_. Login sets account_, and choosing a
 * character needs it and sets character_. Replies leave through send and the world's messages
 * through deliverFromWorld, possibly on another thread, so both encode and write under sendMutex_.
 */
#include "server/ClientSession.h"

#include "server/MapMessages.h"

#include <openssl/rand.h>

#include <algorithm>

#include "platform/Log.h"
#include "server/ClientIdentity.h"
#include "server/MusicClips.h"
#include "server/ServerMessages.h"
#include "server/Skeletons.h"

namespace kvserver {
namespace {

using platform::LogLevel;

constexpr int kKeyLength = 20;
constexpr size_t kMaxUsernameBytes = 30;
constexpr size_t kMaxPasswordBytes = 64;
constexpr int kMinRegisterLength = 6;
constexpr int kMinCharacterName = 5, kMaxCharacterName = 15;
// Quick-play accounts log in with this fixed password; their generated name is the secret.
constexpr const char* kQuickPlayPassword = "a";
constexpr int kMaxGuestsPerConnection = 3;
constexpr const char* kTooManyAccounts = "Bạn đã tạo quá nhiều tài khoản, vui lòng thử lại sau ít phút";

// Every command a client may send. Commands in this set that the local world does not serve
// yet are ignored; anything else is a protocol error.
bool isClientCommand(int8_t c) {
    // handle checks this table before it looks at the live world or its own switch, so a newly
    // served command must be added here too, or it will close the session. The key command is
    // dealt with earlier and does not need an entry.
    static constexpr int8_t kKnown[] = {
        -127, -125, -121, -120, -118, -114, -113, -111, -110, -108, -107, -105, -104, -103, -101, -100,
        -99,  -96,  -91,  -87,  -86,  -85,  -81,  -80,  -79,  -78,  -76,  -74,  -72,  -71,  -67,  -66,
        -63,  -62,  -60,  -59,  -57,  -56,  -55,  -54,  -51,  -50,  -49,  -48,  -47,  -46,  -45,  -43,
        -41,  -40,  -39,  -38,  -34,  -33,  -32,  -30,  -29,  -28,  -23,  -20,  -16,  -15,  -7,   -4,
        3,    6,    7,    11,   13,   17,   18,   21,   22,   27,   29,   32,   33,   34,   37,   42,
        44,   50,   53,   54,   66,   67,   69,   76,   77,   88,   99,   112,  116,  125,  126,  127};
    return std::find(std::begin(kKnown), std::end(kKnown), c) != std::end(kKnown);
}

// Expects sanitized UTF-8 and does not check it again. The bytes C3 A9 give one code point: 3
// shifted left by 6, plus 29 hex, is E9. The bound in the inner loop only keeps a cut tail from
// being read past its end.
std::vector<uint32_t> codePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<uint8_t>(s[i]);
        int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<uint8_t>(s[i + static_cast<size_t>(k)]) & 0x3Fu);
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// The text is sanitized UTF-8, so counting lead bytes counts characters.
int characterCount(const std::string& s) {
    // Continuation bytes have 10 as their top two bits and are left out, so a two-byte letter
    // counts once.
    return static_cast<int>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; }));
}

// Outside text in a log line, with control characters shown as '?' so it cannot fake lines.
std::string printable(std::string s) {
    for (char& c : s)
        if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) c = '?';
    return s;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    // A text of blanks alone has no first character to keep and becomes empty; without this return
    // the substr below would throw.
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// True for an empty text, so callers test the length first.
bool isAsciiAlnum(const std::string& s, bool allowUnderscore) {
    return std::all_of(s.begin(), s.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               (allowUnderscore && c == '_');
    });
}

// Names a command for the log: -28 with subcommand 10 becomes "-28/10". A negative sub stands for
// none.
std::string describe(int8_t command, int sub) {
    return sub < 0 ? fmt::format("{}", command) : fmt::format("{}/{}", command, sub);
}

}  // namespace

ClientSession::ClientSession(const ServerContext& context, uint64_t id, std::string peer, Writer writer)
    : ctx_(context), id_(id), peer_(std::move(peer)), writer_(std::move(writer)) {
    // Drops the port, so that connections from one host share one allowance for new accounts.
    // Cutting at the last colon keeps an address that has colons of its own, and a peer without a
    // colon is kept whole.
    address_ = peer_.substr(0, peer_.rfind(':'));
}

ClientSession::~ClientSession() {
    // Also closes the outlet, whose callback holds this session's pointer and must not run after
    // the session is gone.
    saveCharacter();
}

void ClientSession::saveCharacter() {
    // Has to come first: leaving the world brings the character's last place into character_, or
    // clears character_ when another connection has taken it over, and then nothing is saved here.
    leaveLiveWorld();
    if (character_)
        ctx_.accounts->savePosition(character_->id, character_->mapId, character_->x, character_->y);
}

bool ClientSession::fail(std::string reason) {
    // Later failures are often consequences of the first, so the first reason stays. Returning
    // false lets callers write "return fail(...)".
    if (closeReason_.empty()) closeReason_ = std::move(reason);
    return false;
}

bool ClientSession::send(const Message& m) {
    // Done before sendMutex_ is taken, because deliverFromWorld locks that same mutex and it
    // cannot be locked twice by one thread.
    if (outlet_) outlet_->flush();  // what the world queued for this client goes first
    std::unique_lock lock(sendMutex_);
    auto frame = codec_.encode(m.command, m.payload);
    if (!frame) {
        // Our own message does not fit its length field: a world-data fault, not the client's.
        platform::logf(-1, LogLevel::Error, "server: #{} message {} of {} bytes does not fit its frame", id_,
                       m.command, m.payload.size());
        return true;
    }
    if (!writer_(*frame)) {
        lock.unlock();
        return fail("the client does not take what is sent");
    }
    return true;
}

bool ClientSession::flushWorld() {
    // A session that has already failed sends nothing more. Otherwise the outlet is emptied, and a
    // failed write, which deliverFromWorld can only note in worldWriteFailed_, is turned into a
    // close reason on this thread.
    if (!closeReason_.empty()) return false;
    if (outlet_) outlet_->flush();
    return !worldWriteFailed_ || fail("the client does not take what is sent");
}

bool ClientSession::onBytes(std::span<const uint8_t> bytes) {
    if (!closeReason_.empty()) return false;
    if (worldWriteFailed_) return fail("the client does not take what is sent");
    // The bytes may hold part of a frame or several frames. The loop handles each complete one and
    // returns at NeedMore, leaving the remainder in the codec for the next call. When a frame
    // fails, those behind it are not handled.
    codec_.feed(bytes);
    Message m;
    for (;;) {
        switch (codec_.next(m)) {
            case FrameCodec::Status::NeedMore:
                return true;
            case FrameCodec::Status::Error:
                return fail(codec_.error());
            case FrameCodec::Status::Frame:
                ++framesHandled_;
                if (!handle(m)) return false;
                break;
        }
    }
}

bool ClientSession::handle(const Message& m) {
    if (m.command == FrameCodec::kKeyCommand) {
        // The key may be asked for once per connection; a second request ends the session.
        if (codec_.keyed()) return fail("a second key request");
        std::vector<uint8_t> raw(kKeyLength);
        if (ctx_.keySource)
            ctx_.keySource(raw);
        else if (RAND_bytes(raw.data(), kKeyLength) != 1)
            return fail("no random bytes for the key");
        // Tests what the key source left in raw, which starts at kKeyLength bytes. The key message
        // goes straight to writer_, as keyMessage already returns a complete frame.
        if (raw.empty() || raw.size() > 127) return fail("bad session key length");
        auto frame = codec_.keyMessage(raw, ctx_.secondaryHost, ctx_.secondaryPort, ctx_.offerSecondary);
        if (!writer_(frame)) return fail("the key message could not be sent");
        return true;
    }
    // These three commands carry a subcommand in their first payload byte. It is only peeked at
    // here for the log and the observer; the handler reads it again from the start of the payload.
    bool channel = m.command == -28 || m.command == -29 || m.command == -30;
    int sub = channel && !m.payload.empty() ? static_cast<int8_t>(m.payload[0]) : -1;
    platform::logf(-1, LogLevel::Debug, "server: #{} <- {} ({} bytes)", id_, describe(m.command, sub),
                   m.payload.size());
    if (!isClientCommand(m.command)) return fail(fmt::format("unknown command {}", m.command));
    if (ctx_.observer) ctx_.observer(RequestEvent{id_, m.command, sub});
    try {
        if (ctx_.live && LiveWorld::handles(m.command)) {  // live world
            // World commands sent before a character has entered are dropped without an answer.
            // The request may cause writes to this client, so the failure flag is looked at right
            // afterwards.
            if (outlet_) ctx_.live->request(id_, m);
            return !worldWriteFailed_ || fail("the client does not take what is sent");
        }
        ByteReader r(m.payload);
        switch (m.command) {
            case -29:
                return onNotLoggedIn(m);
            case -28:
                return onNotInMap(m);
            case -87:
                return send(msg::generalData(*ctx_.data));
            case -74:
                return onResource(r);
            case -101:
                return onQuickPlay(r);
            case -38:
                return onSelectCharacter(m);
            case -67:
                return onIcon(r.readInt());
            case 66:
                return onNamedImage(r.readUTF());
            case -66:
                return onEffectData(r.readShort());
            case -63:
                return send(msg::bagImage(r.readUnsignedByte()));
            case -32:
                return onBgItemImage(r.readShort());
            case 126: {
                std::string package = r.readUTF();
                platform::logf(-1, LogLevel::Debug, "server: #{} device package \"{}\"", id_,
                               printable(package));
                return true;
            }
            case 42: {
                // The registration screen sends the account in the identity form: day, month,
                // year, address, identity number, its date and place, then the user name as
                // the phone number and the password as the name.
                std::string fields[9];
                // The nine texts must be read in the order sent; only the last two, at indexes 7
                // and 8, are used.
                for (auto& f : fields) f = r.readUTF();
                return onRegister(fields[7], fields[8], "");
            }
            default:
                return true;  // a request of the game the local world does not serve yet
        }
    } catch (const ReadError& e) {
        // A payload that ends too early throws from any read in the handlers and ends the session
        // here, with the command named in the reason.
        return fail(fmt::format("command {}: {}", describe(m.command, sub), e.what()));
    }
}

bool ClientSession::onNotLoggedIn(const Message& m) {
    ByteReader r(m.payload);
    int sub = r.readByte();
    switch (sub) {
        case 0:
            return onLogin(r);
        case 1: {
            std::string user = r.readUTF();
            std::string password = r.readUTF();
            std::string guest;
            // The quick-play name and password are optional but come as a pair: a name without the
            // text after it throws and closes the session.
            if (r.available() > 0) {
                guest = normalizeUsername(r.readUTF());
                r.readUTF();  // the quick-play password
            }
            return onRegister(user, password, guest);
        }
        case 2:
            return onClientType(r);
        default:
            return true;
    }
}

bool ClientSession::onLogin(ByteReader& r) {
    // Read without repair, so invalid bytes reach the name check as they were sent instead of
    // turning into replacement characters.
    std::string user = normalizeUsername(r.readRawUTF());
    std::string password = r.readUTF();
    std::string version = r.readUTF();
    int type = r.readByte();
    // All fields have been read by now, so a payload cut short changes nothing. The old character
    // is saved before it is dropped, and characterScreenSent_ is cleared so that the next account
    // gets its own character screen.
    saveCharacter();
    character_.reset();
    characterScreenSent_ = false;
    if (user.empty() || password.empty())
        return send(msg::loginFailed("Vui lòng nhập tài khoản và mật khẩu"));
    if (user.size() > kMaxUsernameBytes || password.size() > kMaxPasswordBytes || !isAcceptableUsername(user))
        return send(msg::loginFailed("Tài khoản hoặc mật khẩu không hợp lệ"));
    // An unknown name makes a new account, which the address may not do too often.
    if (!ctx_.accounts->findAccount(user) && !mayCreateAccount())
        return send(msg::loginFailed(kTooManyAccounts));
    Account account;
    switch (ctx_.accounts->loginOrCreate(user, password, account)) {
        case AccountStore::LoginResult::WrongPassword:
            platform::logf(-1, LogLevel::Info, "server: #{} login \"{}\": wrong password", id_, user);
            return send(msg::loginFailed("Mật khẩu không đúng, vui lòng thử lại"));
        case AccountStore::LoginResult::Failed:
            return send(msg::loginFailed("Máy chủ đang bận, vui lòng thử lại sau"));
        case AccountStore::LoginResult::Created:
            platform::logf(-1, LogLevel::Info, "server: #{} new account \"{}\"", id_, user);
            break;
        case AccountStore::LoginResult::Ok:
            platform::logf(-1, LogLevel::Info, "server: #{} login \"{}\" (client {}, type {})", id_, user,
                           printable(version), type);
            break;
    }
    // Reached for a known and for a newly made account alike. From here on the character requests
    // are served.
    account_ = account;
    return send(msg::resourceVersion(ctx_.resources->version())) &&
           send(msg::versionAnnouncement(*ctx_.data));
}

bool ClientSession::onRegister(const std::string& rawUser, const std::string& password,
                               const std::string& guest) {
    std::string user = normalizeUsername(rawUser);
    if (characterCount(user) < kMinRegisterLength || user.size() > kMaxUsernameBytes ||
        !isAsciiAlnum(user, true))
        return send(msg::serverDialog("Tài khoản phải từ 6 đến 30 ký tự, chỉ gồm chữ cái, chữ số và dấu _"));
    if (characterCount(password) < kMinRegisterLength || password.size() > kMaxPasswordBytes)
        return send(msg::serverDialog("Mật khẩu phải từ 6 đến 64 ký tự"));
    // Renaming a quick-play account makes no new one, and a taken name is refused below; anything
    // else makes an account.
    std::optional<Account> renamed = guest.empty() ? std::nullopt : ctx_.accounts->findAccount(guest);
    // mayCreateAccount stands last because asking it uses up part of the address's allowance.
    // Renaming a guest account or asking for a taken name therefore costs nothing.
    if (!(renamed && renamed->guest) && !ctx_.accounts->findAccount(user) && !mayCreateAccount())
        return send(msg::serverDialog(kTooManyAccounts));
    switch (ctx_.accounts->registerAccount(user, password, guest)) {
        case AccountStore::RegisterResult::Ok:
            platform::logf(-1, LogLevel::Info, "server: #{} registered \"{}\"", id_, user);
            return send(msg::serverDialog("Đăng ký thành công, hãy đăng nhập bằng tài khoản " + user));
        case AccountStore::RegisterResult::NameTaken:
            return send(msg::serverDialog("Tài khoản đã tồn tại"));
        case AccountStore::RegisterResult::Failed:
            break;
    }
    return send(msg::serverDialog("Máy chủ đang bận, vui lòng thử lại sau"));
}

bool ClientSession::mayCreateAccount() {
    // Without a limiter in the context every request is granted. Each call may take from the
    // allowance, so call it only when an account is about to be made.
    if (!ctx_.newAccounts || ctx_.newAccounts->take(address_)) return true;
    platform::logf(-1, LogLevel::Warning, "server: #{} {} refused a new account: too many from that address",
                   id_, peer_);
    return false;
}

bool ClientSession::onClientType(ByteReader& r) {
    r.readByte();  // client type
    // Chooses the set of pictures for every later resource request. Values outside 1 to 4 are
    // pulled to the nearest end, so 0 becomes 1 and 9 becomes 4.
    zoom_ = std::clamp<int>(r.readByte(), 1, 4);
    r.readBool();
    int width = r.readInt(), height = r.readInt();
    r.readBool();
    r.readBool();
    std::string platformVersion = r.readUTF();
    bool secondary = false;
    // The identification block is optional; a client that stops before it counts as primary. Once
    // it has begun, all six fields must be there or the read throws.
    if (r.available() > 0) {
        r.readUTF();  // name
        int32_t build = r.readInt();
        r.readUTF();
        r.readInt();
        std::string tag = r.readUTF();
        std::string xored = r.readUTF();
        // The second text has to be the first with each code point XORed with the shared key. With
        // a key of 5, for example, 65 would have to arrive as 68. Different lengths fail at once.
        // A mismatch is logged and the session goes on as a primary one.
        std::vector<uint32_t> plain = codePoints(tag), mixed = codePoints(xored);
        bool consistent = plain.size() == mixed.size();
        for (size_t i = 0; consistent && i < plain.size(); ++i)
            consistent = ((plain[i] ^ identity::kXorKey) & 0xFFFF) == mixed[i];
        if (!consistent)
            platform::logf(-1, LogLevel::Warning, "server: #{} client identification does not check out",
                           id_);
        secondary = consistent && tag == identity::kSecondary.tag && build == identity::kSecondary.build;
    }
    {
        // The codec is also used by the thread that delivers world messages, so its mode changes
        // under the lock that guards encoding.
        std::lock_guard lock(sendMutex_);
        codec_.setSecondary(secondary);
    }
    platform::logf(-1, LogLevel::Debug, "server: #{} {} session, zoom {}, screen {}x{}, {}", id_,
                   secondary ? "secondary" : "primary", zoom_, width, height, printable(platformVersion));
    return true;
}

bool ClientSession::onQuickPlay(ByteReader& r) {
    std::string user = normalizeUsername(r.readUTF());
    if (r.available() > 0) r.readByte();
    if (!user.empty()) {
        auto existing = ctx_.accounts->findAccount(user);
        // A returning guest gets the same name back and no account is made. An unknown name, or
        // one that belongs to a registered account, falls through to a new guest.
        if (existing && existing->guest) return send(msg::newGuestAccount(existing->username));
    }
    if (guestsCreated_ >= kMaxGuestsPerConnection) return fail("too many quick-play accounts asked for");
    // Counted before the address limit and the store are asked, so refused and failed attempts
    // count as well. After three, the next one closes the connection.
    ++guestsCreated_;
    if (!mayCreateAccount()) return send(msg::serverDialog(kTooManyAccounts));
    auto guest = ctx_.accounts->createGuest(kQuickPlayPassword);
    if (!guest) return send(msg::serverDialog("Máy chủ đang bận, vui lòng thử lại sau"));
    platform::logf(-1, LogLevel::Info, "server: #{} new quick-play account \"{}\"", id_, guest->username);
    return send(msg::newGuestAccount(guest->username));
}

bool ClientSession::onNotInMap(const Message& m) {
    ByteReader r(m.payload);
    int sub = r.readByte();
    switch (sub) {
        case 2:
            return onCreateCharacter(r);
        case 6:
            return send(msg::mapData(*ctx_.data));
        case 7:
            return send(msg::skillData(*ctx_.data));
        case 8:
            // The item data comes in several messages; the first that cannot be sent stops the
            // rest.
            for (const Message& part : msg::itemData(*ctx_.data))
                if (!send(part)) return false;
            return true;
        case 10: {
            int mapId = r.readUnsignedByte();
            const GameMap* map = ctx_.world->map(mapId);
            if (!map) {
                platform::logf(-1, LogLevel::Warning, "server: #{} asked for the template of unknown map {}",
                               id_, mapId);
                return true;
            }
            return send(msg::mapTemplate(*map));
        }
        case 13:
            return sendCharacterScreen();
        default:
            return true;
    }
}

bool ClientSession::sendCharacterScreen() {
    // The client can ask for this screen by two ways, subcommand 13 and an empty character choice.
    // The flag lets only the first request after a login be answered; before a login nothing is
    // sent.
    if (!account_ || characterScreenSent_) return true;
    characterScreenSent_ = true;
    auto list = ctx_.accounts->characters(account_->id);
    if (list.empty()) return send(msg::openCharacterCreation());
    return send(msg::characterList(list));
}

bool ClientSession::onCreateCharacter(ByteReader& r) {
    std::string name = trim(r.readUTF());
    int gender = r.readByte();
    // Head 200 is sent as the byte -56 and must be read unsigned to be found among the hairs.
    int hair = r.readUnsignedByte();  // a head id; ids above 127 arrive as negative bytes
    if (!account_) return send(msg::serverDialog("Bạn chưa đăng nhập"));
    int length = characterCount(name);
    if (length < kMinCharacterName) return send(msg::serverDialog("Tên nhân vật phải có ít nhất 5 ký tự"));
    if (length > kMaxCharacterName) return send(msg::serverDialog("Tên nhân vật không được quá 15 ký tự"));
    if (!isAsciiAlnum(name, false))
        return send(msg::serverDialog("Tên nhân vật chỉ gồm chữ cái không dấu và chữ số"));
    // Planets without start data cannot be chosen. Those that have it need at least one hair,
    // since an unknown head falls back to the front of the list.
    const GenderStart* start = ctx_.world->genderStart(gender);
    if (!start) return send(msg::serverDialog("Hành tinh này chưa mở, hãy chọn hành tinh khác"));
    // The creation screen sends the hair's head id; an unknown one takes the first hair.
    int head = std::find(start->hairs.begin(), start->hairs.end(), hair) != start->hairs.end()
                   ? hair
                   : start->hairs.front();
    const GameMap* home = ctx_.world->map(start->homeMap);
    CharacterRecord c;
    c.accountId = account_->id;
    c.name = name;
    c.gender = gender;
    c.hair = head;
    c.head = head;
    c.body = start->body;
    c.leg = start->leg;
    c.classId = start->classId;
    c.mapId = start->homeMap;
    // The character starts at the spawn point of its home map, or at 0, 0 when the world does not
    // have that map.
    c.x = home ? home->spawnX : 0;
    c.y = home ? home->spawnY : 0;
    switch (ctx_.accounts->createCharacter(c, ctx_.maxCharactersPerAccount)) {
        case AccountStore::CreateResult::Ok:
            break;
        case AccountStore::CreateResult::NameTaken:
            return send(msg::serverDialog("Tên nhân vật đã tồn tại"));
        case AccountStore::CreateResult::TooMany:
            return send(msg::serverDialog("Tài khoản đã đủ số nhân vật"));
        case AccountStore::CreateResult::Failed:
            return send(msg::serverDialog("Máy chủ đang bận, vui lòng thử lại sau"));
    }
    platform::logf(-1, LogLevel::Info, "server: #{} \"{}\" created character {} \"{}\"", id_,
                   account_->username, c.id, c.name);
    // Sent directly and not through sendCharacterScreen, whose flag would hold back the new list.
    return send(msg::characterList(ctx_.accounts->characters(account_->id)));
}

bool ClientSession::onSelectCharacter(const Message& m) {
    if (m.payload.empty()) return sendCharacterScreen();  // data update finished
    ByteReader r(m.payload);
    int32_t id = r.readInt();
    if (!account_) return send(msg::serverDialog("Bạn chưa đăng nhập"));
    // Looked up under the logged-in account, so the id of somebody else's character is answered as
    // not existing.
    auto c = ctx_.accounts->character(account_->id, id);
    if (!c) return send(msg::serverDialog("Nhân vật không tồn tại"));
    const GameMap* map = ctx_.world->map(c->mapId);
    if (!map) {
        // The world lost the map the character was saved in: back to its home.
        const GenderStart* start = ctx_.world->genderStart(c->gender);
        // Without start data for the gender, or when the home map is gone too, the world's first
        // map is taken. This needs a world with at least one map.
        map = ctx_.world->map(start ? start->homeMap : ctx_.world->maps().begin()->first);
        if (!map) map = &ctx_.world->maps().begin()->second;
        c->mapId = map->id;
        c->x = map->spawnX;
        c->y = map->spawnY;
    }
    // Must run while character_ is still the previous one: leaving the world writes the old place
    // into character_, which would otherwise move the new character there.
    saveCharacter();
    character_ = c;
    platform::logf(-1, LogLevel::Info, "server: #{} \"{}\" enters map {} as \"{}\"", id_, account_->username,
                   map->id, c->name);
    const int taskId = ctx_.live ? ctx_.live->taskIdOf(*c) : 0;
    if (!send(msg::ownCharacter(*ctx_.world, *c, taskId)) || !send(msg::tileTypeTable(*ctx_.world)) ||
        !send(msg::bgItemTemplates(*ctx_.world)))
        return false;
    // The world is entered last, so whatever it sends follows the character and the tables above.
    // Without a live world the map is sent from here.
    if (ctx_.live) return enterLiveWorld(*character_);  // live world
    return send(msg::mapInfo(*map, 0, c->x, c->y));
}

// Icons are the files icon/<id>.png of the session's zoom; a missing one gets no answer, and
// the client draws nothing for it.
bool ClientSession::onIcon(int32_t id) {
    // Negative ids are turned away before a file name is built from them.
    const ResourceFile* f = id >= 0 ? ctx_.resources->find(zoom_, fmt::format("icon/{}.png", id)) : nullptr;
    if (!f) {
        platform::logf(-1, LogLevel::Debug, "server: #{} no icon {}", id_, id);
        return true;
    }
    return send(msg::icon(id, f->bytes));
}

// Named pictures are image/<name>.png; the name must be a plain word, so it can never leave
// the folder.
bool ClientSession::onNamedImage(const std::string& name) {
    bool plain = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
    const ResourceFile* f = plain ? ctx_.resources->find(zoom_, "image/" + name + ".png") : nullptr;
    if (!f) {
        platform::logf(-1, LogLevel::Debug, "server: #{} no picture for that name", id_);
        return true;
    }
    return send(msg::namedImage(name, 1, f->bytes));
}

// Effect data: effect/<id>/data and its sheet effect/<id>/img.png of the session's zoom.
bool ClientSession::onEffectData(int id) {
    const ResourceFile* data =
        id >= 0 ? ctx_.resources->find(zoom_, fmt::format("effect/{}/data", id)) : nullptr;
    const ResourceFile* sheet =
        id >= 0 ? ctx_.resources->find(zoom_, fmt::format("effect/{}/img.png", id)) : nullptr;
    // The data and its sheet are sent together or not at all.
    if (!data || !sheet) {
        platform::logf(-1, LogLevel::Debug, "server: #{} no effect data {}", id_, id);
        return true;
    }
    return send(msg::effectData(id, data->bytes, sheet->bytes));
}

// Background-item pictures the client has not packaged: bgitem/<id>.png.
bool ClientSession::onBgItemImage(int id) {
    const ResourceFile* f = id >= 0 ? ctx_.resources->find(zoom_, fmt::format("bgitem/{}.png", id)) : nullptr;
    if (!f) return true;
    return send(msg::bgItemImage(id, f->bytes));
}

bool ClientSession::onResource(ByteReader& r) {
    int action = r.readByte();
    const auto& files = ctx_.resources->files(zoom_);
    switch (action) {
        case 0:
            return send(msg::resourceVersion(ctx_.resources->version()));
        case 1:
            return send(msg::resourceCount(static_cast<int>(files.size())));
        case 2: {
            std::vector<size_t> wanted;
            // A list of indexes asks for just those files, and indexes out of range are skipped. A
            // request without a list asks for all of them.
            if (r.available() > 0) {
                int count = r.readShort();
                for (int i = 0; i < count; ++i) {
                    int index = r.readShort();
                    if (index >= 0 && static_cast<size_t>(index) < files.size())
                        wanted.push_back(static_cast<size_t>(index));
                }
            } else {
                for (size_t i = 0; i < files.size(); ++i) wanted.push_back(i);
            }
            for (size_t i : wanted)
                if (!send(msg::resourceFile(files[i]))) return false;
            if (ctx_.skeletons && !ctx_.bundleKey.empty())
                for (const Message& m : ctx_.skeletons->bundleMessages(ctx_.bundleKey))
                    if (!send(m)) return false;
            const auto& clips = musicClips();
            for (const MusicClip& clip : clips)
                if (!send(msg::musicFile(clip.name, clip.ogg))) return false;
            // Goes out after the files, skeleton bundles and clips, and carries the number of
            // clips sent. An earlier failure returns before this line, so the client is not told
            // that an incomplete set is finished.
            return send(msg::resourceEnd(ctx_.resources->version(), static_cast<int>(clips.size())));
        }
        case 3:
            platform::logf(-1, LogLevel::Debug, "server: #{} resources stored", id_);
            return true;
        default:
            return true;
    }
}

// ---- live world ----

bool ClientSession::enterLiveWorld(const CharacterRecord& c) {
    // Leaves the previous world stay first, so that its outlet is closed before a new one replaces
    // it. The failure flag is cleared for the new outlet.
    leaveLiveWorld();
    worldWriteFailed_ = false;
    outlet_ = std::make_shared<LiveOutlet>(
        LiveOutlet::Deliver([this](std::span<const Message> batch) { return deliverFromWorld(batch); }));
    // Set before enter, so the outlet already has it when the world queues its first message.
    if (worldWake_) outlet_->setWake(worldWake_);
    ctx_.live->enter(id_, c, outlet_);
    return !worldWriteFailed_ || fail("the client does not take what is sent");
}

void ClientSession::leaveLiveWorld() {
    if (!outlet_) return;
    // The world's answer is needed before the outlet is closed. With a place, character_ takes
    // over the map and position for saveCharacter to store; without one, this session must not
    // overwrite what the other connection saves.
    if (auto place = ctx_.live->leave(id_); !place) {
        character_.reset();  // taken into the world by another connection, which saves it
    } else if (character_) {
        character_->mapId = place->mapId;
        character_->x = place->x;
        character_->y = place->y;
    }
    outlet_->close();  // waits for a write in progress on another thread
    outlet_.reset();
}

// Runs on whichever thread writes out the world's queue for this client; a failure is seen
// by the session's own thread at its next request. The batch goes out in as few writes as its
// size allows (one system call and, on loopback, one segment for a usual batch), each at most
// kWorldWriteBytes past its last frame, so the buffer stays small however much is queued.
bool ClientSession::deliverFromWorld(std::span<const Message> batch) {
    constexpr size_t kWorldWriteBytes = 64 * 1024;
    // Held over encoding and writing, so frames leave in the order they were encoded and replies
    // from send do not fall between them.
    std::lock_guard lock(sendMutex_);
    auto writeOut = [&] {
        if (worldFrames_.empty()) return true;
        const bool ok = writer_(worldFrames_);
        worldFrames_.clear();
        // closeReason_ is left alone, as it belongs to the session's own thread; the flag carries
        // the news there.
        if (!ok) worldWriteFailed_ = true;
        return ok;
    };
    for (const Message& m : batch) {
        if (!codec_.encodeTo(m.command, m.payload, worldFrames_)) {
            platform::logf(-1, LogLevel::Error, "server: #{} message {} of {} bytes does not fit its frame",
                           id_, m.command, m.payload.size());
            // An oversized message is left out and the others in the batch still go.
            continue;
        }
        // Checked after each frame is added: 60000 bytes waiting and a frame of 10000 make 70000,
        // over the 65536 limit, so all of it is written and the buffer starts empty again.
        if (worldFrames_.size() >= kWorldWriteBytes && !writeOut()) return false;
    }
    if (!writeOut()) return false;
    // The buffer is kept between batches to save allocations. Only one that has grown past 256 KiB
    // is given back, and it is empty by then.
    if (worldFrames_.capacity() > 4 * kWorldWriteBytes) worldFrames_.shrink_to_fit();  // after a large frame
    return true;
}

}  // namespace kvserver
