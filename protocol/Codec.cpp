#include "protocol/Codec.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace protocol {

// Objects keep their members in the order written: small, and "id" leads every frame.
using Json = nlohmann::ordered_json;

// ============================================================================================
// [SECTION] Names, from the message list
// ============================================================================================
namespace {

// A name's position is the numeric value of its ErrorCode: "too_large" at index 1 stands for the
// enumerator with value 1. Both conversions below rely on that, so the enum and this list must be
// reordered or extended together.
constexpr std::array<std::string_view, 13> kErrorNames = {
    "bad_request",     "too_large",     "unauthenticated", "invalid_credentials", "locked",
    "name_taken",      "unknown_event", "bad_attribute",   "not_found",           "not_participant",
    "challenge_ended", "rate_limited",  "internal"};

template <class Variant>
struct TypeNames;
// Expands kType of each alternative in variant order, so the tables follow the variants by
// themselves and every alternative must have a kType.
template <class... Ts>
struct TypeNames<std::variant<Ts...>> {
    static constexpr std::array<std::string_view, sizeof...(Ts)> value = {Ts::kType...};
};
constexpr auto kRequestNames = TypeNames<RequestBody>::value;
constexpr auto kPushNames = TypeNames<Push>::value;

// Linear search from the front; if a name occurred twice, the lower index would win.
template <std::size_t N>
std::optional<std::size_t> indexOf(const std::array<std::string_view, N>& names, std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text) return i;
    return std::nullopt;
}

}  // namespace

// at() makes a code outside the table throw std::out_of_range instead of reading past the array.
std::string_view toString(ErrorCode code) { return kErrorNames.at(static_cast<std::size_t>(code)); }

std::optional<ErrorCode> errorCodeFromString(std::string_view text) {
    if (auto i = indexOf(kErrorNames, text)) return static_cast<ErrorCode>(*i);
    return std::nullopt;
}

// The cast is right only while RequestType's enumerators stand in the same order as the
// alternatives of RequestBody; requestTypeFromString makes the opposite cast on the same
// assumption.
RequestType typeOf(const RequestBody& body) { return static_cast<RequestType>(body.index()); }

std::string_view toString(RequestType type) { return kRequestNames.at(static_cast<std::size_t>(type)); }

std::optional<RequestType> requestTypeFromString(std::string_view text) {
    if (auto i = indexOf(kRequestNames, text)) return static_cast<RequestType>(*i);
    return std::nullopt;
}

std::string_view typeName(const Push& push) { return kPushNames.at(push.index()); }

// ============================================================================================
// [SECTION] Reading fields
// ============================================================================================
namespace {

// A JSON integer within 64 bits; nullopt for anything else (a fraction, a text, 2^63 or more).
std::optional<std::int64_t> int64Of(const Json& v) {
    // Unsigned has to be tested first, because the library's is_number_integer() is also true for
    // unsigned numbers, and converting 2^63 directly would turn it negative. A literal too big
    // even for 64 unsigned bits is parsed as floating point and so falls through to nullopt.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t{INT64_MAX}) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    return std::nullopt;
}

std::string inQuotes(std::string_view name) {
    std::string out;
    out.reserve(name.size() + 2);
    out += '"';
    out += name;
    out += '"';
    return out;
}

// Reads typed fields of one JSON object; the first failure is kept and later reads return
// defaults, so a decoder reads all its fields and checks once at the end.
class Reader {
public:
    // Keeps a reference to the object, not a copy, so the parsed JSON must outlive the Reader.
    Reader(const Json& object, std::string_view what) : object_(object), what_(what) {}

    bool failed() const { return error_.has_value(); }
    // Call only after failed() has returned true, since it dereferences error_. The id comes from
    // the caller because a Reader doesn't know which frame it is part of.
    DecodeError error(std::int64_t id) const { return DecodeError{id, code_, *error_}; }

    // Message and code are set together and only once, so a follow-on failure can't replace the
    // cause or mix its code with an earlier message.
    void fail(std::string message, ErrorCode code = ErrorCode::kBadRequest) {
        if (error_) return;
        error_ = std::move(message);
        code_ = code;
    }
    void failField(std::string_view key, std::string_view problem) {
        fail(what_ + "field " + inQuotes(key) + " " + std::string(problem));
    }

    // Absence is not a failure here, which lets callers probe for optional members such as "id"
    // and "error"; require() is the variant that records one. The pointer refers into the parsed
    // object.
    const Json* find(std::string_view key) const {
        auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }
    const Json* require(std::string_view key) {
        const Json* v = find(key);
        if (!v) failField(key, "is missing");
        return v;
    }

    // One member, by the type it is declared with.
    template <class M>
    void read(const WireName& f, M& out) {
        if constexpr (std::is_same_v<M, std::optional<std::string>>) {
            // A missing member leaves the optional as it was, but an explicit JSON null is present
            // and not a string, so it fails.
            const Json* v = find(f.name);
            if (!v) return;
            if (v->is_string())
                out = v->template get_ref<const std::string&>();
            else
                failField(f.name, "must be a string");
        } else {
            const Json* v = require(f.name);
            if (v) readValue(f, *v, out);
        }
    }

    // All members of a message, in their declared order.
    template <class T>
    void readAll(T& message) {
        // The comma fold runs left to right and does not stop at a failure; with two bad fields,
        // the one declared first is reported.
        std::apply([&](const auto&... f) { (read(f.wire, message.*(f.member)), ...); }, T::fields());
    }

    // A JSON value as a named value: an integer within 64 bits or a string.
    std::optional<Value> value(const Json& v, std::string_view kind, std::string_view name, ErrorCode code) {
        if (v.is_string()) return Value{v.get_ref<const std::string&>()};
        if (std::optional<std::int64_t> i = int64Of(v)) return Value{*i};
        // An unsigned number gets this far only if int64Of refused it for being above INT64_MAX,
        // so 9223372036854775808 is reported as out of range, while 1.5 or true gets the type
        // message.
        fail(what_ + std::string(kind) + " " + inQuotes(name) +
                 (v.is_number_unsigned() ? " is out of the 64-bit range" : " must be an integer or a string"),
             code);
        return std::nullopt;
    }

    Entry entry(const Json& o);

private:
    void readValue(const WireName& f, const Json& v, std::string& out) {
        if (v.is_string())
            out = v.get_ref<const std::string&>();
        else
            failField(f.name, "must be a string");
    }
    void readValue(const WireName& f, const Json& v, std::int64_t& out) {
        std::optional<std::int64_t> i = int64Of(v);
        if (!i) return failField(f.name, v.is_number_unsigned() ? "is out of the 64-bit range" : "must be an integer");
        // The value is stored before the range check, so after a failure the field may hold an
        // out-of-range number. Callers must test failed() before using the message. Both bounds
        // are inclusive.
        out = *i;
        if (out < f.min || out > f.max)
            failField(f.name, "must be " + std::to_string(f.min) + " to " + std::to_string(f.max));
    }
    void readValue(const WireName& f, const Json& v, bool& out) {
        if (v.is_boolean())
            out = v.get<bool>();
        else
            failField(f.name, "must be true or false");
    }
    void readValue(const WireName& f, const Json& v, std::vector<std::string>& out) {
        if (v.is_array()) {
            out.reserve(v.size());
            for (const Json& item : v) {
                // Stopping at the first non-string leaves the result shorter than the input, which
                // the size comparison after the loop detects: ["a", 1, "b"] gives 1 against 3.
                // This counts on the vector being empty on entry, as it is in a freshly made
                // message.
                if (!item.is_string()) break;
                out.push_back(item.get_ref<const std::string&>());
            }
            if (out.size() == v.size()) return;
        }
        out.clear();
        failField(f.name, "must be an array of strings");
    }
    void readValue(const WireName& f, const Json& v, Values& out) {
        if (!v.is_object()) return failField(f.name, "must be an object");
        for (const auto& [name, item] : v.items()) {
            // The wording and the error code come from the field's own declaration, so a bad value
            // here can be reported under a code other than bad_request. One bad value empties the
            // whole set.
            std::optional<Value> value = this->value(item, f.kind, name, f.code);
            if (!value) return out.clear();
            out.insert_or_assign(name, std::move(*value));
        }
    }
    void readValue(const WireName& f, const Json& v, std::vector<Entry>& out) {
        if (!v.is_array()) return failField(f.name, "must be an array of entries");
        out.reserve(v.size());
        for (const Json& item : v) {
            if (!item.is_object()) return failField(f.name, "must be an array of entries");
            // entry() reports a bad entry through this Reader's failure state and still returns an
            // Entry, so the check after it is what stops the loop.
            out.push_back(entry(item));
            if (failed()) return;
        }
    }
    void readValue(const WireName& f, const Json& v, std::map<std::string, Entry, std::less<>>& out) {
        if (!v.is_object()) return failField(f.name, "must be an object");
        for (const auto& [code, item] : v.items()) {
            if (!item.is_object()) return fail("entry " + inQuotes(code) + " must be an object");
            // The member name becomes the map key; only the object under it is read as an entry.
            out.insert_or_assign(code, entry(item));
            if (failed()) return;
        }
    }

    const Json& object_;
    std::string what_;  // prefix naming the nested object, e.g. "entry: "
    std::optional<std::string> error_;
    ErrorCode code_ = ErrorCode::kBadRequest;
};

// An entry's fixed fields, then every other member as one of its values.
Entry Reader::entry(const Json& o) {
    static constexpr auto kFixed = std::tuple{field("rank", &Entry::rank), field("userId", &Entry::userId),
                                              field("displayName", &Entry::displayName)};
    // A second Reader gives the nested fields their own prefix, so a missing rank reads: entry:
    // field "rank" is missing. It has separate failure state, which must be handed to the outer
    // Reader before returning.
    Reader r(o, "entry: ");
    Entry e;
    std::apply([&](const auto&... f) { (r.read(f.wire, e.*(f.member)), ...); }, kFixed);
    for (const auto& [name, item] : o.items()) {
        // The fixed fields were read above; without this skip they would show up again among the
        // values.
        if (Entry::isFixedField(name)) continue;
        std::optional<Value> v = r.value(item, "value", name, ErrorCode::kBadRequest);
        if (!v) break;
        e.values.insert_or_assign(name, std::move(*v));
    }
    // Only the text is passed on. The 0 is a placeholder that gets dropped, as the outer Reader
    // receives its id from whoever asks for its error.
    if (r.failed()) fail(r.error(0).message);
    return e;
}

// Frames nest three deep; deeper input is refused before it is parsed.
constexpr int kMaxDepth = 16;

// Counts open brackets on the raw text, without recursion. With limit 2, "[[[" returns true at the
// third bracket. It doesn't match bracket kinds or check balance: stray closers can take depth
// below zero, but the parser rejects such text at that closer.
bool nestsDeeperThan(std::string_view frame, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const char c = frame[i];
        if (inString) {
            // Skips the escaped character, so the quote in \" doesn't end the string and brackets
            // in the rest of the text aren't counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

// Parses a frame into a JSON object; the error (id 0) says why it is not one.
std::variant<Json, DecodeError> parseFrame(std::string_view frame) {
    // The cheap checks run before the parser: first the length, then one pass over the bytes.
    // Errors from this function carry id 0 because no member has been read yet.
    if (frame.size() > kMaxFrameBytes)
        return DecodeError{
            0, ErrorCode::kTooLarge,
            "frame of " + std::to_string(frame.size()) + " bytes exceeds " + std::to_string(kMaxFrameBytes)};
    if (nestsDeeperThan(frame, kMaxDepth))
        return DecodeError{0, ErrorCode::kBadRequest,
                           "frame is not JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels"};
    Json v;
    try {
        v = Json::parse(frame);
    } catch (const Json::exception& e) {
        // Points into the exception's own text, so the message has to be copied into a std::string
        // before the handler ends. Only the part up to the first "] " is cut, and only when the
        // library's tag opens the text.
        std::string_view why = e.what();
        if (auto end = why.find("] "); why.starts_with("[json.exception") && end != std::string_view::npos)
            why.remove_prefix(end + 2);  // the library's own tag says nothing to a peer
        return DecodeError{0, ErrorCode::kBadRequest, "frame is not JSON: " + std::string(why)};
    }
    if (!v.is_object()) return DecodeError{0, ErrorCode::kBadRequest, "frame must be a JSON object"};
    return v;
}

// A message read by its declared fields.
template <class T>
T readMessage(Reader& r) {
    // Value-initialized, so a field whose read fails or is skipped still has a defined value.
    T message{};
    r.readAll(message);
    return message;
}

}  // namespace

// ============================================================================================
// [SECTION] Writing fields
// ============================================================================================
namespace {

Json valuesObject(const Values& values) {
    Json o = Json::object();
    for (const auto& [name, v] : values) {
        // A Value that isn't an integer is taken to be a string. A further alternative would make
        // std::get throw here and in appendEntry, so both need a branch for it.
        if (const std::int64_t* i = std::get_if<std::int64_t>(&v))
            o[name] = *i;
        else
            o[name] = std::get<std::string>(v);
    }
    return o;
}

Json entryObject(const Entry& e) { return valuesObject(e.asObject()); }

template <class M>
void writeValue(Json& o, std::string_view name, const M& v) {
    // Each special case covers a type that needs its own treatment; the last branch hands strings,
    // numbers, booleans and string lists to the library's own conversion. A new field type needs a
    // matching readValue overload in Reader.
    if constexpr (std::is_same_v<M, std::optional<std::string>>) {
        if (v) o[name] = *v;  // absent stays absent
    } else if constexpr (std::is_same_v<M, Values>) {
        o[name] = valuesObject(v);
    } else if constexpr (std::is_same_v<M, std::vector<Entry>>) {
        Json a = Json::array();
        for (const Entry& e : v) a.push_back(entryObject(e));
        o[name] = std::move(a);
    } else if constexpr (std::is_same_v<M, std::map<std::string, Entry, std::less<>>>) {
        Json entries = Json::object();
        for (const auto& [code, e] : v) entries[code] = entryObject(e);
        o[name] = std::move(entries);
    } else {
        o[name] = v;
    }
}

template <class T>
void writeMessage(Json& o, const T& message) {
    std::apply([&](const auto&... f) { (writeValue(o, f.wire.name, message.*(f.member)), ...); }, T::fields());
}

// Invalid UTF-8 cannot come from a decoded frame; should a text carry it, it is replaced, never thrown.
std::string serialize(const Json& o) { return o.dump(-1, ' ', false, Json::error_handler_t::replace); }

// ---- entry lists, written straight to text
// A board's top 100 is the largest and most asked reply; building an object per entry and
// dumping it cost most of a board read. These write the same bytes the objects would give: the
// members of an entry in name order (as asObject gives them), a text escaped as the dump escapes
// it, and a text that is not valid UTF-8 handed to the dump itself (it replaces the bad bytes).

bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length. Zero marks a byte that can't start a character:
        // a continuation byte (0x80 to 0xBF) or anything from 0xF8 up.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        // Keeps the payload bits of the lead byte; the loop then adds six bits per continuation
        // byte. E2 82 AC starts at 2, becomes 130, then 8364, which is U+20AC. C0 AF yields 0x2F
        // in two bytes and fails the overlong test below.
        std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // No overlong form, no surrogate, nothing past U+10FFFF.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

void appendText(std::string& out, std::string_view s) {
    if (!validUtf8(s)) {
        // The dump supplies the surrounding quotes itself, so nothing may be added around it.
        out += serialize(Json(std::string(s)));
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    for (char ch : s) {
        // Where char is signed, bytes from 0x80 up would be negative and pass the c < 0x20 test,
        // so UTF-8 text would be escaped as control characters.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 0xF]);
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
}

// The caller owns `first` and starts it at true for each object; sharing it across all members of
// that object is what places the commas.
void appendMember(std::string& out, bool& first, std::string_view name) {
    if (!first) out.push_back(',');
    first = false;
    appendText(out, name);
    out.push_back(':');
}

void appendEntry(std::string& out, const Entry& e) {
    // The fixed fields in name order, each before the values that sort after it.
    const std::array<std::pair<std::string_view, int>, 3> fixed{{{"displayName", 0}, {"rank", 1}, {"userId", 2}}};
    auto writeFixed = [&](int which, bool& first) {
        appendMember(out, first, fixed[static_cast<std::size_t>(which)].first);
        if (which == 1)
            out += std::to_string(e.rank);
        else
            appendText(out, which == 0 ? e.displayName : e.userId);
    };
    out.push_back('{');
    bool first = true;
    // Merges two sorted sequences: `next` walks the fixed fields while the loop walks the values,
    // which must iterate in name order. With values kills and score, displayName goes before
    // kills, rank before score, and userId is left for the loop at the end.
    std::size_t next = 0;
    for (const auto& [name, v] : e.values) {
        while (next < fixed.size() && fixed[next].first < name) writeFixed(fixed[next++].second, first);
        // A value with a fixed field's name is not greater than it, so that field hasn't been
        // written yet; it follows at the next larger name or in the final loop, exactly once.
        if (Entry::isFixedField(name)) continue;  // the fixed field wins
        appendMember(out, first, name);
        if (const std::int64_t* i = std::get_if<std::int64_t>(&v))
            out += std::to_string(*i);
        else
            appendText(out, std::get<std::string>(v));
    }
    while (next < fixed.size()) writeFixed(fixed[next++].second, first);
    out.push_back('}');
}

// The member name "data" is spelled out here and not taken from the message's fields(), so
// renaming that field or adding another to the reply has to be repeated by hand. The same goes for
// "entries" in the overload below.
std::string encodeEntries(std::int64_t id, const LeaderboardDataReply& r) {
    std::string out = "{\"id\":" + std::to_string(id) + ",\"data\":[";
    // Sets room aside to avoid repeated growth; 96 bytes per entry is an estimate, not a limit,
    // and the 2 covers the closing brackets.
    out.reserve(out.size() + r.data.size() * 96 + 2);
    for (std::size_t i = 0; i < r.data.size(); ++i) {
        if (i) out.push_back(',');
        appendEntry(out, r.data[i]);
    }
    out += "]}";
    return out;
}

std::string encodeEntries(std::int64_t id, const LeaderboardEntriesReply& r) {
    std::string out = "{\"id\":" + std::to_string(id) + ",\"entries\":{";
    bool first = true;
    for (const auto& [code, e] : r.entries) {
        // The code goes through the same escaping as any other text. With no entries, the reply
        // for id 5 is {"id":5,"entries":{}}.
        appendMember(out, first, code);
        appendEntry(out, e);
    }
    out += "}}";
    return out;
}

}  // namespace

// ============================================================================================
// [SECTION] Requests
// ============================================================================================
namespace {

template <std::size_t... I>
RequestBody readRequestBody(std::size_t index, Reader& r, std::index_sequence<I...>) {
    RequestBody body;
    (void)((index == I ? (body = readMessage<std::variant_alternative_t<I, RequestBody>>(r), true) : false) || ...);
    return body;
}

}  // namespace

Result<Request> decodeRequest(std::string_view frame) {
    auto parsed = parseFrame(frame);
    if (auto* e = std::get_if<DecodeError>(&parsed)) return std::move(*e);
    const Json& o = std::get<Json>(parsed);

    // The id is read before anything else so that later errors can carry it back to the sender.
    // Members the chosen message doesn't declare are ignored.
    Reader r(o, "");
    const Json* idValue = r.find("id");
    const std::optional<std::int64_t> id = idValue ? int64Of(*idValue) : std::nullopt;
    // Zero is refused because errors use it to mean that no id could be read.
    if (!id || *id <= 0)
        return DecodeError{0, ErrorCode::kBadRequest,
                           idValue ? "field \"id\" must be a positive integer" : "field \"id\" is missing"};

    std::string typeText;
    r.read(WireName{"type"}, typeText);
    // Checked at once and not at the end, because the type decides which fields are read next.
    if (r.failed()) return r.error(*id);
    std::optional<RequestType> type = requestTypeFromString(typeText);
    if (!type) return DecodeError{*id, ErrorCode::kBadRequest, "unknown type " + inQuotes(typeText)};

    RequestBody body = readRequestBody(static_cast<std::size_t>(*type), r,
                                       std::make_index_sequence<std::variant_size_v<RequestBody>>{});
    if (r.failed()) return r.error(*id);
    return Request{*id, std::move(body)};
}

// The id is written unchecked, while decodeRequest accepts only 1 and up, so the caller must
// supply a positive one.
std::string encodeRequest(const Request& request) {
    Json o = Json::object();
    o["id"] = request.id;
    o["type"] = toString(typeOf(request.body));
    std::visit([&o](const auto& r) { writeMessage(o, r); }, request.body);
    return serialize(o);
}

// ============================================================================================
// [SECTION] Replies and pushes
// ============================================================================================
namespace {

template <std::size_t... I>
ReplyBody readReplyBody(std::size_t index, Reader& r, std::index_sequence<I...>) {
    ReplyBody body;
    (void)((index == I ? (body = readMessage<typename std::variant_alternative_t<I, RequestBody>::Reply>(r), true)
                       : false) ||
           ...);
    return body;
}

template <std::size_t... I>
Push readPush(std::size_t index, Reader& r, std::index_sequence<I...>) {
    Push push;
    (void)((index == I ? (push = readMessage<std::variant_alternative_t<I, Push>>(r), true) : false) || ...);
    return push;
}

// Failure comes back through the out parameter, with a default body as the return value, so the
// caller must look at `failure` first. The code is required and must be a known name; a missing
// message becomes an empty text.
ReplyBody readError(std::int64_t id, const Json& errorValue, std::optional<DecodeError>& failure) {
    if (!errorValue.is_object()) {
        failure = DecodeError{id, ErrorCode::kBadRequest, "field \"error\" must be an object"};
        return {};
    }
    Reader r(errorValue, "error: ");
    std::string codeText;
    std::optional<std::string> message;
    r.read(WireName{"code"}, codeText);
    r.read(WireName{"message"}, message);
    if (r.failed()) {
        failure = r.error(id);
        return {};
    }
    std::optional<ErrorCode> code = errorCodeFromString(codeText);
    if (!code) {
        failure = DecodeError{id, ErrorCode::kBadRequest, "unknown error code " + inQuotes(codeText)};
        return {};
    }
    return ErrorReply{*code, message.value_or("")};
}

}  // namespace

std::string encodeReply(const Reply& reply) {
    // The two entry-list replies leave here before a JSON object is built; each must still produce
    // the shape that readReplyBody expects.
    if (const auto* data = std::get_if<LeaderboardDataReply>(&reply.body)) return encodeEntries(reply.id, *data);
    if (const auto* own = std::get_if<LeaderboardEntriesReply>(&reply.body)) return encodeEntries(reply.id, *own);
    Json o = Json::object();
    o["id"] = reply.id;
    std::visit(
        [&o](const auto& r) {
            // An error is nested under "error" and not spread over the frame, since
            // decodeServerFrame tells it from a normal reply by the presence of that member.
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, ErrorReply>)
                o["error"] = Json{{"code", toString(r.code)}, {"message", r.message}};
            else
                writeMessage(o, r);
        },
        reply.body);
    return serialize(o);
}

std::string encodeError(std::int64_t id, ErrorCode code, std::string_view message) {
    return encodeReply(Reply{id, ErrorReply{code, std::string(message)}});
}

// Writes "type" and no "id": a push that carried an "id" member would be decoded as a reply.
std::string encodePush(const Push& push) {
    Json o = Json::object();
    o["type"] = typeName(push);
    std::visit([&o](const auto& m) { writeMessage(o, m); }, push);
    return serialize(o);
}

// Sorts a frame by its members: with "id" it is a reply, otherwise a push named by "type". A
// normal reply doesn't state its own type, so the caller's typeOfId has to say which request the
// id belongs to.
Result<ServerFrame> decodeServerFrame(std::string_view frame, const ReplyTypeLookup& typeOfId) {
    auto parsed = parseFrame(frame);
    if (auto* e = std::get_if<DecodeError>(&parsed)) return std::move(*e);
    const Json& o = std::get<Json>(parsed);
    Reader r(o, "");

    if (const Json* idValue = r.find("id")) {
        const std::optional<std::int64_t> readId = int64Of(*idValue);
        // Zero is allowed here, unlike in a request, so that {"id":0,"error":{...}} can report a
        // frame whose id the server couldn't read.
        if (!readId || *readId < 0)
            return DecodeError{0, ErrorCode::kBadRequest, "field \"id\" must be a non-negative integer"};
        const std::int64_t id = *readId;
        // Looked at before the id lookup, so an error decodes even when its id is 0 or no longer
        // known to the caller.
        if (const Json* errorValue = r.find("error")) {
            std::optional<DecodeError> failure;
            ReplyBody body = readError(id, *errorValue, failure);
            if (failure) return std::move(*failure);
            return ServerFrame{Reply{id, std::move(body)}};
        }
        // The lookup is called only for a positive id and only if one was supplied; in the other
        // cases the type stays empty and the reply is refused as unknown.
        std::optional<RequestType> type = (id > 0 && typeOfId) ? typeOfId(id) : std::optional<RequestType>{};
        if (!type) return DecodeError{id, ErrorCode::kBadRequest, "reply to unknown request " + std::to_string(id)};
        ReplyBody body = readReplyBody(static_cast<std::size_t>(*type), r,
                                       std::make_index_sequence<std::variant_size_v<RequestBody>>{});
        if (r.failed()) return r.error(id);
        return ServerFrame{Reply{id, std::move(body)}};
    }

    std::string typeText;
    r.read(WireName{"type"}, typeText);
    // Failures in a push are reported with id 0, as it answers no request.
    if (r.failed()) return r.error(0);
    std::optional<std::size_t> index = indexOf(kPushNames, typeText);
    if (!index) return DecodeError{0, ErrorCode::kBadRequest, "unknown message type " + inQuotes(typeText)};
    Push push = readPush(*index, r, std::make_index_sequence<std::variant_size_v<Push>>{});
    if (r.failed()) return r.error(0);
    return ServerFrame{std::move(push)};
}

}  // namespace protocol
