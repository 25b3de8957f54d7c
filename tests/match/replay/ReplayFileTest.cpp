// The replay record: exact round trip, clear reasons for every kind of bad file, atomic
// writing, and the replays folder's keeping rule.
#include "engine/core/Random.h"
#include "match/Replay.h"
#include "match/ReplayFile.h"
#include "match/ReplayStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

using namespace Arvella;

namespace {

// A match's worth of steering: stretches of held headings, sweeps, speeding bursts and steps
// that ask nothing.
Replay SampleReplay(int64_t steps, uint64_t seed = 5) {
    Replay r;
    r.mode = PlayMold::Timing;
    r.osVersion = 21;
    // Larger than 32 bits can hold, so a narrowed field would fail the round trip.
    r.clockStartMillis = 1767225600000LL + 12345;
    engine::Random rnd(seed);
    // The state is saved before the draws below, so it is that of the freshly seeded generator.
    r.randomState = rnd.SaveState();
    r.viewHalfWidth = 3.6f;
    r.viewHalfHeight = 6.4f;
    r.skin = R"({"color":[1,2,3],"eye":2})";
    r.nick = "Tester";
    r.botLevels = {0, 1, 2, 3, 4, 5};
    r.timers = {{"BuilderAI.lastTopUpdate", r.clockStartMillis - 700}, {"MapRegion.lastBuildCheck", 0}};
    r.cameraX = -3.25f;
    r.cameraY = 17.5f;
    r.shownCells = "0110";
    float heading = 0.0f;
    for (int64_t i = 0; i < steps; ++i) {
        SteeringInput in;
        // In each 400 steps the first 150 steer and the rest carry no heading. Speeding covers
        // steps 901 to 999 of each 1000, so the two patterns overlap in changing ways.
        if (i % 400 < 150) {
            heading += rnd.Range(-3.0f, 3.0f);
            in.hasHeading = true;
            in.heading = heading;
        }
        in.speeding = i % 1000 > 900;
        r.inputs.push_back(in);
        // One trace byte goes with each input. The two lists must stay equally long, or decoding
        // reports damage.
        r.trace.push_back(static_cast<uint8_t>(rnd.Range(0, 256)));
    }
    r.events = {{120, ReplayEvent::Kind::ClockPause}, {400, ReplayEvent::Kind::Revive}, {400, ReplayEvent::Kind::ClockResume}};
    // Short samples drop the events that lie after their end: 50 steps keep none, 200 keep only
    // the one at 120. Two events share step 400, so their order has to survive as well.
    std::erase_if(r.events, [steps](const ReplayEvent& e) { return e.step > steps; });
    r.result = {14850, 3, 1, steps};
    return r;
}

// Compares field by field, so a failure names the field. Floats are compared exactly, because a
// replay is simulated again from these values. A field added to Replay needs a line here, or its
// loss in the file goes unnoticed.
void ExpectSame(const Replay& a, const Replay& b) {
    EXPECT_EQ(a.simulationVersion, b.simulationVersion);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.osVersion, b.osVersion);
    EXPECT_EQ(a.clockStartMillis, b.clockStartMillis);
    EXPECT_EQ(a.randomState, b.randomState);
    EXPECT_EQ(a.viewHalfWidth, b.viewHalfWidth);
    EXPECT_EQ(a.viewHalfHeight, b.viewHalfHeight);
    EXPECT_EQ(a.skin, b.skin);
    EXPECT_EQ(a.nick, b.nick);
    EXPECT_EQ(a.botLevels, b.botLevels);
    EXPECT_EQ(a.timers, b.timers);
    EXPECT_EQ(a.cameraX, b.cameraX);
    EXPECT_EQ(a.cameraY, b.cameraY);
    EXPECT_EQ(a.shownCells, b.shownCells);
    EXPECT_TRUE(a.inputs == b.inputs);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_EQ(a.events, b.events);
    EXPECT_EQ(a.result, b.result);
}

struct TempDir {
    std::filesystem::path path;
    // The process id and the test's name keep parallel runs out of each other's folders. Leftovers
    // of a run that died under the same name are removed first.
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("arvella-replay-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    // Runs as well when a failed ASSERT leaves the test early.
    ~TempDir() { std::filesystem::remove_all(path); }
};

void WriteRaw(const std::filesystem::path& file, const std::string& bytes) {
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before the next line reads it.
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace

TEST(ReplayCodec, RoundTripsEveryFieldExactly) {
    const Replay r = SampleReplay(21000);
    Replay back;
    const ReplayReadResult read = ReplayCodec::Decode(ReplayCodec::Encode(r), back);
    ASSERT_TRUE(read.Ok()) << read.reason;
    ExpectSame(r, back);

    // Headings with every bit pattern the deltas have to carry (sign flips, NaN bits, zero).
    Replay odd = SampleReplay(0);
    for (float h : {-0.0f, 359.99997f, -1e30f, 1e-38f, 0.0f, std::numeric_limits<float>::quiet_NaN()})
        odd.inputs.push_back({true, h, false});
    // The six inputs were added by hand, so the trace is filled to the same length.
    odd.trace.assign(odd.inputs.size(), 0);
    odd.events.clear();
    ASSERT_TRUE(ReplayCodec::Decode(ReplayCodec::Encode(odd), back).Ok());
    ASSERT_EQ(back.inputs.size(), odd.inputs.size());
    // Compared as bits, because NaN is unequal to itself and -0.0 equals 0.0: a plain comparison
    // would fail on the first and miss a lost sign on the second.
    for (size_t i = 0; i < odd.inputs.size(); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(back.inputs[i].heading), std::bit_cast<uint32_t>(odd.inputs[i].heading));
}

TEST(ReplayCodec, EveryBadFileGetsItsReason) {
    const std::string good = ReplayCodec::Encode(SampleReplay(3000));
    std::string future = good;
    // The format version sits at byte 8, right behind the eight-byte signature.
    future[8] = static_cast<char>(ReplayCodec::FormatVersion + 1);
    std::string damaged = good;
    // Flips bits behind the header and leaves the length alone, so the file can be told from a
    // good one only by its content.
    damaged[ReplayCodec::HeaderSize + good.size() / 3] ^= 0x5a;
    std::string hugeClaim = good;
    hugeClaim[17] = 0x7f; // the unpacked size
    // A cut inside the signature counts as truncated, not foreign, because the bytes that are
    // there still match. Extra bytes at the end are damage too, until the file passes
    // MaxFileBytes, where the size itself is the reason.
    struct Case {
        const char* name;
        std::string bytes;
        ReplayStatus status;
        const char* says;
    } cases[] = {
        {"empty", "", ReplayStatus::Empty, "empty"},
        {"foreign", "\x89PNG\r\n\x1a\n0000000000000000000000", ReplayStatus::Foreign, "not a replay"},
        {"text", "hello world, this is not a replay", ReplayStatus::Foreign, "not a replay"},
        {"header cut", good.substr(0, 12), ReplayStatus::Truncated, "truncated"},
        {"signature cut", good.substr(0, 5), ReplayStatus::Truncated, "truncated"},
        {"body cut", good.substr(0, good.size() - 10), ReplayStatus::Truncated, "truncated"},
        {"future", future, ReplayStatus::FutureFormat, "newer version"},
        {"damaged", damaged, ReplayStatus::Damaged, "damaged"},
        {"trailing", good + "xyz", ReplayStatus::Damaged, "damaged"},
        {"huge claim", hugeClaim, ReplayStatus::Damaged, "damaged"},
        {"too large", good + std::string(ReplayCodec::MaxFileBytes, 'x'), ReplayStatus::TooLarge, "too large"},
    };
    for (const Case& c : cases) {
        Replay out;
        const ReplayReadResult r = ReplayCodec::Decode(c.bytes, out);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.reason;
        // Only a fragment of the reason is required, so the wording around it may change.
        EXPECT_NE(r.reason.find(c.says), std::string::npos) << c.name << ": " << r.reason;
    }
}

TEST(ReplayCodec, APayloadThatDoesNotAddUpIsDamagedNotACrash) {
    // Well-compressed payloads that lie inside: every cut of a real payload, re-wrapped.
    const Replay r = SampleReplay(500);
    const std::string good = ReplayCodec::Encode(r);
    Replay back;
    ASSERT_TRUE(ReplayCodec::Decode(good, back).Ok());
    int damaged = 0;
    // The cuts are 0, 7, 14 ... 196, which makes 29 tries, each with a trace shorter than the 500
    // inputs.
    for (size_t cut = 0; cut < 200; cut += 7) {
        Replay shortened = r;
        shortened.trace.resize(std::min(shortened.trace.size(), cut)); // trace shorter than the inputs
        // Encoding the shortened record again gives a file whose wrapping fits its content; only
        // the lengths inside disagree.
        const ReplayReadResult res = ReplayCodec::Decode(ReplayCodec::Encode(shortened), back);
        if (!res.Ok()) {
            EXPECT_EQ(res.status, ReplayStatus::Damaged) << res.reason;
            ++damaged;
        }
    }
    // A cut that decodes is not an error in itself, but more than 20 of the 29 must be refused.
    EXPECT_GT(damaged, 20);
}

TEST(ReplayFile, WritesAtomicallyAndReadsBack) {
    TempDir dir;
    const Replay r = SampleReplay(2000);
    const auto file = dir.path / "one.arvreplay";
    std::string error;
    ASSERT_TRUE(ReplayFile::Write(file, r, error)) << error;
    // Puts another file under the target name, so the write below has to replace it and not just
    // create it.
    WriteRaw(dir.path / "two.arvreplay", "stale");
    ASSERT_TRUE(ReplayFile::Write(dir.path / "two.arvreplay", r, error)) << error; // replaces
    Replay back;
    ASSERT_TRUE(ReplayFile::Read(dir.path / "two.arvreplay", back).Ok());
    ExpectSame(r, back);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) {
        ++files;
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "no temporary file stays";
    }
    // Exactly the two replays: neither write may leave anything else in the folder.
    EXPECT_EQ(files, 2);

    // A folder that is not there: an error and nothing written.
    EXPECT_FALSE(ReplayFile::Write(dir.path / "missing" / "x.arvreplay", r, error));
    // The reason names the temporary file: the write fails there, before the target is touched.
    EXPECT_NE(error.find("temporary"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.path / "missing"));
    // Reading what is not there, or not a file.
    EXPECT_EQ(ReplayFile::Read(dir.path / "absent.arvreplay", back).status, ReplayStatus::Unopenable);
    // A folder exists but cannot be read as a replay, and gets the same status as an absent file.
    EXPECT_EQ(ReplayFile::Read(dir.path, back).status, ReplayStatus::Unopenable);
}

TEST(ReplayStore, KeepsTheLastTwentyAndTheBestOfEachMode) {
    TempDir dir;
    ReplayStore store(dir.path);
    std::string error;
    // Match 3 is the best Endless match, match 5 the best Timing match; 25 matches in all.
    for (int i = 1; i <= 25; ++i) {
        Replay r = SampleReplay(50, static_cast<uint64_t>(i));
        // Odd matches are Endless and even ones Timing. Match 3 scores 90000 and match 4 scores
        // 80000, while the others reach 2500 at most, so both bests are older than the last
        // twenty.
        r.mode = i % 2 ? PlayMold::Endless : PlayMold::Timing;
        r.result.score = i == 3 ? 90000 : i == 4 ? 80000 : 100 * i;
        ASSERT_TRUE(store.Save(r, error)) << error;
    }
    // The store must neither list nor delete a file that does not carry one of its own names.
    WriteRaw(store.Dir() / "notes.txt", "the player's own file");
    const std::vector<ReplayEntry> list = store.List();
    // The twenty newest are 25 down to 6; matches 4 and 3 stay beyond them as the bests of their
    // modes. The list runs from newest to oldest, so index 19 is match 6 and the two bests follow.
    ASSERT_EQ(list.size(), 22u);
    EXPECT_EQ(list.front().sequence, 25);
    EXPECT_EQ(list[19].sequence, 6);
    EXPECT_EQ(list[20].sequence, 4);
    EXPECT_EQ(list[21].sequence, 3);
    const std::vector<ReplayEntry> best = store.Best();
    ASSERT_EQ(best.size(), 2u);
    EXPECT_EQ(best[0].mode, PlayMold::Endless);
    EXPECT_EQ(best[0].result.score, 90000);
    EXPECT_EQ(best[1].mode, PlayMold::Timing);
    EXPECT_EQ(best[1].result.score, 80000);
    EXPECT_TRUE(std::filesystem::exists(store.Dir() / "notes.txt"));

    // A damaged file of ours is listed with its reason and does not stop the next save.
    WriteRaw(list.front().file, "AVREPLAY\x01");
    const std::vector<ReplayEntry> again = store.List();
    ASSERT_FALSE(again.front().read.Ok());
    EXPECT_NE(again.front().read.reason.find("truncated"), std::string::npos) << again.front().read.reason;
    auto saved = store.Save(SampleReplay(10), error);
    ASSERT_TRUE(saved) << error;
    // The damaged match 25 still counts for the numbering, so its number is not given out again.
    EXPECT_EQ(ReplayStore::SequenceOf(*saved), 26);
}

TEST(ReplayStore, OnlyItsOwnNamesCount) {
    // Leading zeros are optional. The refused names below lack digits, mix in a letter, or carry
    // the ending or leading dot of a temporary file, so an unfinished write is not taken for a
    // replay.
    for (const char* name : {"match-1.arvreplay", "match-000042.arvreplay"}) EXPECT_TRUE(ReplayStore::SequenceOf(name)) << name;
    for (const char* name : {"match-.arvreplay", "match-12a.arvreplay", "match-12.arvreplay.tmp", "best.arvreplay",
                             ".match-000001.arvreplay.tmp-1-0"})
        EXPECT_FALSE(ReplayStore::SequenceOf(name)) << name;
}
