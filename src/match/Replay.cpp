/*
 * Packs a recorded match into a byte string and reads it back, and computes a one-byte fingerprint
 * of the snake's state. Encode serialises the fields with Payload, compresses them with zlib and
 * puts a fixed plain header in front. Decode checks that header step by step, unpacks the data and
 * hands it to ReadPayload through a bounds-checked Reader. The payload has no field tags, so
 * Payload and ReadPayload must handle the same fields in the same order.
 */
#include "match/Replay.h"

#include <zlib.h>

#include <bit>
#include <fmt/format.h>

namespace Arvella {

namespace {

// Little-endian plain numbers for the header, LEB128 varints for the payload.
void PutU16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Does no bounds check of its own: Decode tests the header size first, and Reader::Float gets its
// four bytes from Bytes.
uint32_t GetU32(std::string_view s, size_t at) {
    uint32_t v = 0;
    // Without the step through unsigned char, a byte of 0x80 or more could be sign-extended and
    // overwrite the higher bytes.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])) << (8 * i);
    return v;
}
uint16_t GetU16(std::string_view s, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

// Folds the sign into the lowest bit so small negative numbers stay short as varints: 0, -1, 1, -2
// become 0, 1, 2, 3.
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

class Writer {
public:
    // Seven bits per byte, lowest first, with the high bit set while more follow: 300 is written
    // as 0xAC 0x02.
    void Var(uint64_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<char>((v & 0x7f) | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<char>(v));
    }
    void Signed(int64_t v) { Var(ZigZag(v)); }
    void Byte(uint8_t b) { out.push_back(static_cast<char>(b)); }
    void Float(float f) { PutU32(out, std::bit_cast<uint32_t>(f)); }
    void Text(const std::string& t) {
        Var(t.size());
        out += t;
    }
    std::string out;
};

// Every read is bounds-checked; the first failure sticks and names what was being read.
class Reader {
public:
    explicit Reader(std::string_view in) : _in(in) {}
    bool Failed() const { return !_error.empty(); }
    const std::string& Error() const { return _error; }
    bool AtEnd() const { return _at == _in.size(); }
    void Fail(std::string what) {
        if (_error.empty()) _error = std::move(what);
    }

    // A failure does not stop later reads by itself, so loops that depend on a count also test
    // Failed().
    uint64_t Var(const char* what) {
        uint64_t v = 0;
        // Ten bytes are enough for 64 bits; if the tenth still announces another, the value is
        // rejected.
        for (int shift = 0; shift < 64; shift += 7) {
            if (_at >= _in.size()) return Fail(fmt::format("the record ends inside {}", what)), 0;
            const auto b = static_cast<unsigned char>(_in[_at++]);
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail(fmt::format("{} is not a number", what));
        return 0;
    }
    // A count or size that must not exceed `max`.
    uint64_t Count(const char* what, uint64_t max) {
        const uint64_t v = Var(what);
        if (!Failed() && v > max) Fail(fmt::format("{} is out of range ({})", what, v));
        // Zero after a failure keeps callers from reserving memory or looping on a bad count.
        return Failed() ? 0 : v;
    }
    int64_t Signed(const char* what) { return UnZigZag(Var(what)); }
    uint8_t Byte(const char* what) {
        const std::string_view b = Bytes(what, 1);
        return b.empty() ? 0 : static_cast<uint8_t>(b[0]);
    }
    float Float(const char* what) {
        const std::string_view b = Bytes(what, 4);
        return b.empty() ? 0.0f : std::bit_cast<float>(GetU32(b, 0));
    }
    std::string Text(const char* what, size_t max) { return std::string(Bytes(what, Count(what, max))); }
    // The next `n` bytes; none (a failure) when the record ends before.
    std::string_view Bytes(const char* what, size_t n) {
        // Compares with what is left rather than adding n to _at, which could wrap for a huge n;
        // _at never passes the end.
        if (_in.size() - _at < n) return Fail(fmt::format("the record ends inside {}", what)), std::string_view();
        std::string_view b = _in.substr(_at, n);
        _at += n;
        return b;
    }

private:
    std::string_view _in;
    size_t _at = 0;
    std::string _error;
};

constexpr uint8_t HasHeadingBit = 1, SpeedingBit = 2, HeadingDeltaBit = 4;

// Equal neighbouring inputs are stored as one run, so 300 steps on an unchanged heading take three
// bytes: two for the length and one for the flags. The previous heading starts at the bits of 0.0,
// so a first heading of 0 needs no delta.
void WriteInputs(Writer& w, const std::vector<SteeringInput>& inputs) {
    w.Var(inputs.size());
    uint32_t lastBits = 0;
    size_t i = 0;
    while (i < inputs.size()) {
        size_t run = 1;
        while (i + run < inputs.size() && inputs[i + run] == inputs[i]) ++run;
        const SteeringInput& in = inputs[i];
        const uint32_t bits = std::bit_cast<uint32_t>(in.heading);
        uint8_t flags = (in.hasHeading ? HasHeadingBit : 0) | (in.speeding ? SpeedingBit : 0);
        if (bits != lastBits) flags |= HeadingDeltaBit;
        w.Var(run);
        w.Byte(flags);
        // The difference is between the float's bit patterns, so the heading comes back exactly;
        // going from 90 to 91 degrees stores 131072. It is taken in 64 bits because two 32-bit
        // values can lie further apart than 32 bits hold.
        if (bits != lastBits) w.Signed(static_cast<int64_t>(static_cast<int32_t>(bits)) - static_cast<int32_t>(lastBits));
        lastBits = bits;
        i += run;
    }
}

void ReadInputs(Reader& r, std::vector<SteeringInput>& inputs) {
    const size_t n = r.Count("the step count", ReplayCodec::MaxSteps);
    inputs.clear();
    inputs.reserve(n);
    uint32_t lastBits = 0;
    while (!r.Failed() && inputs.size() < n) {
        // Limited to the steps still missing, so the runs can never add up to more than n.
        const size_t run = r.Count("a run of steps", n - inputs.size());
        const uint8_t flags = r.Byte("a steering input");
        if (r.Failed()) return;
        // An empty run would leave the loop without progress, and an unknown flag could announce
        // data this reader does not expect.
        if (run == 0 || (flags & ~(HasHeadingBit | SpeedingBit | HeadingDeltaBit)))
            return r.Fail("a steering input is malformed");
        // Without this bit the run keeps the heading of the one before it.
        if (flags & HeadingDeltaBit) {
            const int64_t bits = static_cast<int32_t>(lastBits) + r.Signed("a heading");
            if (bits < INT32_MIN || bits > INT32_MAX) return r.Fail("a heading is out of range");
            lastBits = static_cast<uint32_t>(static_cast<int32_t>(bits));
        }
        SteeringInput in;
        in.hasHeading = flags & HasHeadingBit;
        in.speeding = flags & SpeedingBit;
        in.heading = std::bit_cast<float>(lastBits);
        inputs.insert(inputs.end(), run, in);
    }
}

std::string Payload(const Replay& rp) {
    Writer w;
    w.Var(static_cast<uint64_t>(rp.mode));
    w.Var(static_cast<uint64_t>(rp.osVersion));
    w.Signed(rp.clockStartMillis);
    w.Text(rp.randomState);
    w.Float(rp.viewHalfWidth);
    w.Float(rp.viewHalfHeight);
    w.Text(rp.skin);
    w.Text(rp.nick);
    for (int lvl : rp.botLevels) w.Signed(lvl);
    w.Var(rp.timers.size());
    for (const auto& [name, value] : rp.timers) {
        w.Text(name);
        // Stored relative to the clock start, which keeps the number short: a timer 3000 ms after
        // it takes two bytes. ReadPayload therefore needs the clock start before the timers.
        w.Signed(value - rp.clockStartMillis);
    }
    w.Float(rp.cameraX);
    w.Float(rp.cameraY);
    w.Text(rp.shownCells);
    WriteInputs(w, rp.inputs);
    // Written without a length: the reader takes one trace byte per input, so trace and inputs
    // must have the same size.
    w.out.append(reinterpret_cast<const char*>(rp.trace.data()), rp.trace.size());
    w.Var(rp.events.size());
    int64_t lastStep = 0;
    for (const ReplayEvent& e : rp.events) {
        // Steps are stored as distances from the event before: 100, 100, 130 become 100, 0, 30.
        w.Signed(e.step - lastStep);
        w.Byte(static_cast<uint8_t>(e.kind));
        lastStep = e.step;
    }
    w.Signed(rp.result.score);
    w.Signed(rp.result.rank);
    w.Signed(rp.result.defeats);
    w.Signed(rp.result.steps);
    return std::move(w.out);
}

void ReadPayload(Reader& r, Replay& rp) {
    // The limit of 1 leaves only Endless and Timing for the cast below.
    const uint64_t mode = r.Count("the mode", 1);
    rp.mode = static_cast<PlayMold>(mode);
    rp.osVersion = static_cast<int>(r.Count("the OS version", 100000));
    rp.clockStartMillis = r.Signed("the clock start");
    rp.randomState = r.Text("the random state", ReplayCodec::MaxText);
    rp.viewHalfWidth = r.Float("the view width");
    rp.viewHalfHeight = r.Float("the view height");
    rp.skin = r.Text("the skin", ReplayCodec::MaxText);
    rp.nick = r.Text("the name", ReplayCodec::MaxText);
    for (int& lvl : rp.botLevels) lvl = static_cast<int>(r.Signed("a power-up level"));
    const size_t timers = r.Count("the timer count", ReplayCodec::MaxTimers);
    rp.timers.clear();
    for (size_t i = 0; i < timers && !r.Failed(); ++i) {
        std::string name = r.Text("a timer's name", 64);
        const int64_t value = r.Signed("a timer") + rp.clockStartMillis;
        rp.timers.emplace_back(std::move(name), value);
    }
    rp.cameraX = r.Float("the view's position");
    rp.cameraY = r.Float("the view's position");
    rp.shownCells = r.Text("the shown cells", 4096);
    ReadInputs(r, rp.inputs);
    const std::string_view trace = r.Bytes("the trace", rp.inputs.size());
    rp.trace.assign(trace.begin(), trace.end());
    const size_t events = r.Count("the event count", ReplayCodec::MaxEvents);
    rp.events.clear();
    int64_t step = 0;
    for (size_t i = 0; i < events && !r.Failed(); ++i) {
        step += r.Signed("an event's step");
        const uint8_t kind = r.Byte("an event");
        // The kind is checked before it is cast to the enum. The summed step is checked rather
        // than the distance, so a negative distance passes as long as the step stays in range; one
        // step past the end is accepted.
        if (kind < 1 || kind > ReplayEvent::LastKind || step < 1 || step > rp.Steps() + 1) return r.Fail("an event is malformed");
        rp.events.push_back({step, static_cast<ReplayEvent::Kind>(kind)});
    }
    rp.result.score = static_cast<int>(r.Signed("the score"));
    rp.result.rank = static_cast<int>(r.Signed("the rank"));
    rp.result.defeats = static_cast<int>(r.Signed("the defeats"));
    rp.result.steps = r.Signed("the step count");
    // Leftover bytes mean the fields were not read as they were written, even if each single read
    // succeeded.
    if (!r.Failed() && !r.AtEnd()) r.Fail("there are bytes after the record");
}

ReplayReadResult Fail(ReplayStatus status, std::string reason) { return {status, std::move(reason)}; }

} // namespace

std::string ReplayCodec::Encode(const Replay& replay) {
    const std::string raw = Payload(replay);
    // The worst-case size, so even data that does not shrink fits; compress2 then replaces it with
    // the real length, to which the buffer is cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    packed.resize(packedSize);

    // The header's fields lie at fixed offsets that Decode repeats as numbers: format at 8,
    // simulation version at 10, unpacked size at 14, packed size at 18.
    std::string out;
    out.reserve(HeaderSize + packed.size());
    out.append(Signature);
    PutU16(out, FormatVersion);
    PutU32(out, replay.simulationVersion);
    PutU32(out, static_cast<uint32_t>(raw.size()));
    PutU32(out, static_cast<uint32_t>(packed.size()));
    out += packed;
    return out;
}

// Fills `out` as it goes, so after a failure it may hold a mix of old and new fields; use it only
// when the result reports success.
ReplayReadResult ReplayCodec::Decode(std::string_view bytes, Replay& out) {
    if (bytes.empty()) return Fail(ReplayStatus::Empty, "the file is empty");
    // Compares only as much of the signature as is there, so a file cut off after three matching
    // bytes is reported as truncated, not foreign.
    const size_t sig = std::min(bytes.size(), Signature.size());
    if (bytes.substr(0, sig) != Signature.substr(0, sig))
        return Fail(ReplayStatus::Foreign, "not a replay file (it does not begin with the replay signature)");
    if (bytes.size() > MaxFileBytes)
        return Fail(ReplayStatus::TooLarge, fmt::format("the file is too large to be a replay ({} bytes)", bytes.size()));
    if (bytes.size() < HeaderSize)
        return Fail(ReplayStatus::Truncated, fmt::format("the file is truncated ({} bytes, not even a header)", bytes.size()));
    const uint16_t format = GetU16(bytes, 8);
    // Formats from 1 up to FormatVersion pass, and ReadPayload is not told which one it reads.
    if (format > FormatVersion)
        return Fail(ReplayStatus::FutureFormat,
                    fmt::format("the replay was written by a newer version of the game (replay format {}; this build "
                                "reads format {})",
                                format, FormatVersion));
    if (format == 0) return Fail(ReplayStatus::Damaged, "the file is damaged (replay format 0)");
    out.simulationVersion = GetU32(bytes, 10);
    const uint32_t rawSize = GetU32(bytes, 14);
    const uint32_t packedSize = GetU32(bytes, 18);
    // Checked before the buffer is allocated, since the size is only the file's own claim.
    if (rawSize > MaxPayloadBytes)
        return Fail(ReplayStatus::Damaged, fmt::format("the file is damaged (it claims {} bytes of data)", rawSize));
    const size_t have = bytes.size() - HeaderSize;
    if (have < packedSize)
        return Fail(ReplayStatus::Truncated,
                    fmt::format("the file is truncated ({} of {} bytes)", bytes.size(), HeaderSize + packedSize));
    if (have > packedSize)
        return Fail(ReplayStatus::Damaged, fmt::format("the file is damaged ({} bytes after the replay)", have - packedSize));

    std::string raw(rawSize, '\0');
    // Holds the buffer's capacity going in and the number of bytes unpacked coming out; a shorter
    // result than the header claims is caught by the comparison below.
    uLongf rawLen = rawSize;
    const int z = uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawLen,
                             reinterpret_cast<const Bytef*>(bytes.data() + HeaderSize), packedSize);
    if (z != Z_OK || rawLen != rawSize)
        return Fail(ReplayStatus::Damaged, "the file is damaged (its compressed data does not unpack)");

    Reader r(raw);
    ReadPayload(r, out);
    if (r.Failed()) return Fail(ReplayStatus::Damaged, "the file is damaged (" + r.Error() + ")");
    return {};
}

uint8_t ReplayTrace::Of(bool hasSnake, float x, float y, float heading, int segments, int score) {
    if (!hasSnake) return 0;
    // FNV-1a over the exact bits, folded to a byte that is never 0.
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 16777619u;
        }
    };
    // The floats enter by their bits, so a difference in the last bit counts and -0.0 is not the
    // same as 0.0. The order of the five values is part of the result.
    mix(std::bit_cast<uint32_t>(x));
    mix(std::bit_cast<uint32_t>(y));
    mix(std::bit_cast<uint32_t>(heading));
    mix(static_cast<uint32_t>(segments));
    mix(static_cast<uint32_t>(score));
    const uint8_t b = static_cast<uint8_t>(h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24));
    // A hash of 0 becomes 1, which keeps 0 for the case without a snake. With one byte, different
    // states can share a value, so a match of two bytes does not prove equal states.
    return b == 0 ? 1 : b;
}

} // namespace Arvella
