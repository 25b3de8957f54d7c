/*
 * Builds an animated GIF in memory, frame by frame, through giflib. AddFrame finds the pixels that
 * differ from what was last written, makes a palette for those alone by median cut, dithers them
 * and writes just the box around them, with unchanged pixels transparent. This relies on each
 * picture staying on screen under the next, so frames must come in order. The first frame opens
 * the writer, Finish closes it and hands over the bytes, and any failure on the way is final.
 */
#include "scene/ClipGifEncoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fmt/format.h>

namespace Arvella {

namespace {

// giflib's output callback: UserData is the string given to EGifOpen. The full length is returned
// because giflib takes any other count as a failed write.
int WriteToString(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    return length;
}

// A colour of the histogram: 5 bits a channel, with how many pixels fell in it and their sums.
struct Bucket {
    uint32_t count = 0;
    uint64_t sum[3] = {0, 0, 0};
    // Rounds to nearest by adding half the count: a sum of 21 over 2 pixels gives 11. The count
    // must not be 0, which is why empty buckets are dropped before any box is measured.
    int Mean(int c) const { return static_cast<int>((sum[c] + count / 2) / count); }
};

struct Box {
    size_t begin = 0, end = 0; // buckets [begin, end)
    uint64_t count = 0;
    int longest = 0;           // channel of the widest spread
    int spread = 0;            // of the bucket means along it
};

// Must run again whenever a box's range changes, as the choice of the next split reads these
// values. The range must hold at least one bucket. On equal spreads the earlier channel wins.
void Measure(const std::vector<Bucket>& buckets, Box& box) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    box.count = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        box.count += buckets[i].count;
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min(lo[c], buckets[i].Mean(c));
            hi[c] = std::max(hi[c], buckets[i].Mean(c));
        }
    }
    box.longest = 0;
    box.spread = hi[0] - lo[0];
    for (int c = 1; c < 3; ++c)
        if (hi[c] - lo[c] > box.spread) box.longest = c, box.spread = hi[c] - lo[c];
}

// Perceived difference, weighted toward green as the eye is.
int Distance(int dr, int dg, int db) { return 2 * dr * dr + 4 * dg * dg + 3 * db * db; }

} // namespace

// Returns at most `count` colours, fewer when the pixels run out of distinct buckets to split, and
// none for no pixels. Working on buckets keeps the sorting independent of the picture's size.
std::vector<ClipGifEncoder::Rgb> ClipGifEncoder::MedianCut(const std::vector<Rgb>& pixels, int count) {
    std::vector<Bucket> histogram(32768);
    for (const Rgb& p : pixels) {
        // The top 5 bits of each channel form a 15-bit index: (255, 128, 0) gives 31, 16, 0 and so
        // bucket 32256.
        Bucket& b = histogram[static_cast<size_t>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3))];
        ++b.count;
        for (int c = 0; c < 3; ++c) b.sum[c] += p[static_cast<size_t>(c)];
    }
    std::vector<Bucket> buckets;
    for (const Bucket& b : histogram)
        if (b.count) buckets.push_back(b);
    std::vector<Rgb> palette;
    if (buckets.empty() || count <= 0) return palette;

    std::vector<Box> boxes(1);
    boxes[0].end = buckets.size();
    Measure(buckets, boxes[0]);
    while (static_cast<int>(boxes.size()) < count) {
        // The box that weighs most: many pixels over a wide spread.
        Box* pick = nullptr;
        uint64_t weight = 0;
        // A box of one bucket or without spread cannot be usefully split; when only such boxes
        // remain, the loop ends early.
        for (Box& b : boxes)
            if (b.end - b.begin > 1 && b.spread > 0 && b.count * static_cast<uint64_t>(b.spread) > weight) {
                weight = b.count * static_cast<uint64_t>(b.spread);
                pick = &b;
            }
        if (!pick) break;
        const int c = pick->longest;
        // Sorts only this box's range, so the ranges of the other boxes stay valid.
        std::sort(buckets.begin() + static_cast<std::ptrdiff_t>(pick->begin),
                  buckets.begin() + static_cast<std::ptrdiff_t>(pick->end),
                  [c](const Bucket& a, const Bucket& b) { return a.Mean(c) < b.Mean(c); });
        // Split where half the box's pixels lie on each side, keeping a bucket on each.
        uint64_t seen = 0;
        size_t cut = pick->begin + 1;
        // Stopping one short of the end leaves the upper box a bucket. Counts 1, 1, 6 never reach
        // half before the last bucket, so the cut falls just before the 6.
        for (size_t i = pick->begin; i + 1 < pick->end; ++i) {
            seen += buckets[i].count;
            cut = i + 1;
            if (seen * 2 >= pick->count) break;
        }
        Box upper;
        upper.begin = cut;
        upper.end = pick->end;
        pick->end = cut;
        Measure(buckets, *pick);
        Measure(buckets, upper);
        // Comes last because growing the vector may move the boxes and leave `pick` dangling.
        boxes.push_back(upper);
    }
    // Averages the original pixel sums, so a colour counts by its pixels and the 5-bit rounding
    // does not shift the result.
    for (const Box& b : boxes) {
        uint64_t sum[3] = {0, 0, 0}, n = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            n += buckets[i].count;
            for (int c = 0; c < 3; ++c) sum[c] += buckets[i].sum[c];
        }
        palette.push_back({static_cast<uint8_t>((sum[0] + n / 2) / n), static_cast<uint8_t>((sum[1] + n / 2) / n),
                           static_cast<uint8_t>((sum[2] + n / 2) / n)});
    }
    return palette;
}

// The rate is kept at 1 or more because the frame delay divides by it.
ClipGifEncoder::ClipGifEncoder(int width, int height, int fps)
    : _width(width), _height(height), _fps(std::max(1, fps)) {}

ClipGifEncoder::~ClipGifEncoder() {
    // Reached with an open writer only when the clip was not finished. Closing may still append to
    // _bytes, which is alive until this body ends.
    if (_gif) EGifCloseFile(_gif, nullptr);
}

bool ClipGifEncoder::Fail(std::string& error, const char* what) {
    error = fmt::format("the GIF writer failed to {}: {}", what, GifErrorString(_gif ? _gif->Error : 0));
    _failed = true;
    return false;
}

bool ClipGifEncoder::Start(std::string& error) {
    int code = 0;
    _gif = EGifOpen(&_bytes, WriteToString, &code);
    if (!_gif) {
        error = fmt::format("cannot start the GIF writer: {}", GifErrorString(code));
        _failed = true;
        return false;
    }
    // The GIF89 form is needed for the loop, delay and transparency extensions. The screen
    // descriptor below has no global colour table, since each frame brings its own.
    EGifSetGifVersion(_gif, true);
    if (EGifPutScreenDesc(_gif, _width, _height, 8, 0, nullptr) == GIF_ERROR) return Fail(error, "write its header");
    // Loops for ever (the application extension every viewer reads).
    static const uint8_t loop[3] = {1, 0, 0};
    // The data block is the sub-block id 1 and a 16-bit repeat count, low byte first, where 0
    // means endless.
    if (EGifPutExtensionLeader(_gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(_gif, 11, "NETSCAPE2.0") == GIF_ERROR || EGifPutExtensionBlock(_gif, 3, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(_gif) == GIF_ERROR)
        return Fail(error, "write the loop");
    const size_t n = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    // The zeros are never compared with a picture: the first frame counts every pixel as changed
    // and fills them in.
    _basis.assign(n * 3, 0);
    _changed.assign(n, 0);
    return true;
}

// Answers are cached by the top 6 bits of each channel, so the first colour asked for in a 4x4x4
// cell decides for the whole cell. That trades a little accuracy for far fewer palette searches.
int ClipGifEncoder::Nearest(int r, int g, int b) {
    int16_t& cached = _nearestCache[static_cast<size_t>((r >> 2) << 12 | (g >> 2) << 6 | (b >> 2))];
    if (cached >= 0) return cached;
    int best = 0, bestDistance = INT_MAX;
    for (size_t i = 0; i < _palette.size(); ++i) {
        const int d = Distance(r - _palette[i][0], g - _palette[i][1], b - _palette[i][2]);
        if (d < bestDistance) bestDistance = d, best = static_cast<int>(i);
    }
    cached = static_cast<int16_t>(best);
    return best;
}

bool ClipGifEncoder::AddFrame(const uint8_t* rgba, std::string& error) {
    if (_failed) {
        error = "the GIF writer failed earlier";
        return false;
    }
    if (!_gif && !Start(error)) return false;
    const bool first = _frames == 0;
    const size_t n = static_cast<size_t>(_width) * static_cast<size_t>(_height);

    // What changed since it was last written, and the box around it.
    std::vector<Rgb> changedColours;
    changedColours.reserve(n);
    int left = _width, top = _height, right = -1, bottom = -1;
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x);
            const uint8_t* s = rgba + i * 4;
            const uint8_t* was = &_basis[i * 3];
            // Compared with the colour last written, not with the previous frame, so a slow fade
            // adds up until it passes KeepTolerance and is drawn.
            const bool changed = first || std::abs(s[0] - was[0]) > KeepTolerance ||
                                 std::abs(s[1] - was[1]) > KeepTolerance || std::abs(s[2] - was[2]) > KeepTolerance;
            _changed[i] = changed;
            if (!changed) continue;
            changedColours.push_back({s[0], s[1], s[2]});
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    if (right < 0) left = top = right = bottom = 0; // nothing changed: one transparent pixel

    _palette = MedianCut(changedColours, Colours);
    if (_palette.empty()) _palette.push_back({0, 0, 0});
    // Cached indices belong to one palette, so they are all dropped with the old one; -1 marks a
    // cell not yet searched.
    _nearestCache.assign(size_t{1} << 18, -1);

    // Floyd-Steinberg over the box; pixels left as shown neither take nor pass on an error.
    const int boxWidth = right - left + 1, boxHeight = bottom - top + 1;
    // Two rows of errors in sixteenths. Pixel bx sits at cell bx + 1, and the spare cell at each
    // end takes what spills over the box's sides, so the inner loop needs no bounds checks.
    std::vector<int> errors(static_cast<size_t>(boxWidth + 2) * 3 * 2, 0);
    int* thisRow = errors.data();
    int* nextRow = errors.data() + static_cast<size_t>(boxWidth + 2) * 3;
    std::vector<GifPixelType> row(static_cast<size_t>(boxWidth));
    for (int y = top; y <= bottom; ++y) {
        // After the swap this row still holds errors already used two rows up.
        std::fill(nextRow, nextRow + static_cast<size_t>(boxWidth + 2) * 3, 0);
        for (int x = left; x <= right; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x);
            const size_t bx = static_cast<size_t>(x - left);
            if (!_changed[i]) {
                row[bx] = Transparent;
                continue;
            }
            const uint8_t* s = rgba + i * 4;
            int want[3];
            // The clamp keeps the colour within a byte, which Nearest needs for its cache index.
            for (size_t c = 0; c < 3; ++c) want[c] = std::clamp(s[c] + thisRow[(bx + 1) * 3 + c] / 16, 0, 255);
            const int k = Nearest(want[0], want[1], want[2]);
            row[bx] = static_cast<GifPixelType>(k);
            const Rgb& got = _palette[static_cast<size_t>(k)];
            for (size_t c = 0; c < 3; ++c) {
                const int e = want[c] - got[c];
                // The weights 7, 3, 5 and 1 add up to 16: an error of 16 passes 7 to the right, 3
                // below left, 5 below and 1 below right.
                thisRow[(bx + 2) * 3 + c] += e * 7;
                nextRow[bx * 3 + c] += e * 3;
                nextRow[(bx + 1) * 3 + c] += e * 5;
                nextRow[(bx + 2) * 3 + c] += e;
                // Keeps the source colour, not the palette's; otherwise the dithering error alone
                // could make a still pixel count as changed in the next frame.
                _basis[i * 3 + c] = s[c];
            }
        }
        std::swap(thisRow, nextRow);
        if (y == top) {
            // The frame's header goes out once the first row is known to be fine.
            GraphicsControlBlock gcb{};
            // The picture must stay in place, as transparent pixels and the area outside the box
            // show what earlier frames drew.
            gcb.DisposalMode = DISPOSE_DO_NOT;
            gcb.UserInputFlag = false;
            // Centiseconds, spread so the clip keeps its rate (15 fps: 6, 7, 7, ...).
            gcb.DelayTime = (_frames + 1) * 100 / _fps - _frames * 100 / _fps;
            gcb.TransparentColor = first ? NO_TRANSPARENT_COLOR : Transparent;
            GifByteType extension[4];
            const size_t length = EGifGCBToExtension(&gcb, extension);
            GifColorType colours[256] = {};
            for (size_t c = 0; c < _palette.size(); ++c)
                colours[c] = {_palette[c][0], _palette[c][1], _palette[c][2]};
            // giflib accepts only table sizes that are powers of two, so the palette is padded
            // with black to 256.
            ColorMapObject* map = GifMakeMapObject(256, colours);
            if (!map) return Fail(error, "make a colour table");
            const bool ok =
                EGifPutExtension(_gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_ERROR &&
                EGifPutImageDesc(_gif, left, top, boxWidth, boxHeight, false, map) != GIF_ERROR;
            // Freed on success and failure alike, since the image descriptor keeps its own copy.
            GifFreeMapObject(map);
            if (!ok) return Fail(error, "start a frame");
        }
        if (EGifPutLine(_gif, row.data(), boxWidth) == GIF_ERROR) return Fail(error, "write a frame");
    }
    ++_frames;
    return true;
}

bool ClipGifEncoder::Finish(std::string& bytes, std::string& error) {
    // A frame count above 0 also means that Start succeeded, so _gif is open below.
    if (_failed || _frames == 0) {
        error = _failed ? "the GIF writer failed earlier" : "a clip needs at least one frame";
        return false;
    }
    int code = 0;
    const int closed = EGifCloseFile(_gif, &code);
    // Forgotten whatever the result, so the destructor does not close it again.
    _gif = nullptr;
    _failed = true; // no frame may follow
    if (closed == GIF_ERROR) {
        error = fmt::format("the GIF writer failed to close the file: {}", GifErrorString(code));
        return false;
    }
    // Taken only after closing, which writes the GIF's end marker through the callback.
    bytes = std::move(_bytes);
    return true;
}

} // namespace Arvella
