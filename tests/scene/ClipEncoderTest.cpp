// Clip files: GIF frames read back by giflib's own decoder (composited as a viewer does) match
// what went in; the WebP container holds every frame; the file name picks the format.
#include "scene/ClipEncoder.h"
#include "scene/ClipGifEncoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Arvella {
namespace {

// 15 frames a second do not fit whole centiseconds, which puts the delay rounding to the test, and
// both sides divide by 4 for the block averages in ManyColoursStayCloseOnAverage.
constexpr int W = 48, H = 32, Fps = 15;

using Frame = std::vector<uint8_t>; // RGBA

// What a viewer would show, with one entry per frame in each vector at the same index. frames
// holds whole pictures, three bytes a pixel, even where the file stores just a small changed part.
struct Decoded {
    int width = 0, height = 0;
    bool loops = false;
    std::vector<Frame> frames;   // composited RGB
    std::vector<int> delays;     // centiseconds
    std::vector<int> areas;      // pixels each frame's image covers
};

struct Reader {
    const std::string* bytes;
    size_t at = 0;
};

// giflib calls this for each piece of input it wants. Near the end the count is cut to what is
// left, then to 0, and giflib takes a short count as a read error, so nothing runs past the
// string.
int ReadFromString(GifFileType* gif, GifByteType* out, int length) {
    auto* r = static_cast<Reader*>(gif->UserData);
    const size_t n = std::min(static_cast<size_t>(length), r->bytes->size() - r->at);
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
    return static_cast<int>(n);
}

// Decodes with giflib and draws each frame over the last, honouring transparency and the
// frame's place, as a viewer does.
Decoded DecodeGif(const std::string& bytes) {
    Decoded d;
    Reader reader{&bytes};
    int code = 0;
    GifFileType* gif = DGifOpen(&reader, ReadFromString, &code);
    if (!gif) {
        ADD_FAILURE() << "giflib cannot open the clip: " << GifErrorString(code);
        return d;
    }
    if (DGifSlurp(gif) == GIF_ERROR) {
        ADD_FAILURE() << "giflib cannot read the clip: " << GifErrorString(gif->Error);
        DGifCloseFile(gif, nullptr);
        return d;
    }
    d.width = gif->SWidth;
    d.height = gif->SHeight;
    Frame canvas(static_cast<size_t>(d.width * d.height * 3), 0);
    for (int k = 0; k < gif->ImageCount; ++k) {
        const SavedImage& image = gif->SavedImages[k];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = image.ExtensionBlocks[e];
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0)
                d.loops = true;
        }
        GraphicsControlBlock gcb{};
        // A frame without a control block leaves this value in place; it is -1, which no colour
        // index equals, so every pixel is drawn.
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, k, &gcb);
        d.delays.push_back(gcb.DelayTime);
        // The canvas is carried from frame to frame and is not cleared, which is what this
        // disposal mode asks for.
        EXPECT_TRUE(gcb.DisposalMode == DISPOSE_DO_NOT) << "frame " << k;
        const GifImageDesc& desc = image.ImageDesc;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map) {
            ADD_FAILURE() << "frame " << k << " has no colour table";
            break;
        }
        d.areas.push_back(desc.Width * desc.Height);
        for (int y = 0; y < desc.Height; ++y)
            for (int x = 0; x < desc.Width; ++x) {
                const int index = image.RasterBits[y * desc.Width + x];
                if (index == gcb.TransparentColor) continue;
                const GifColorType c = map->Colors[index];
                // Moves the pixel by the frame's offset: the first pixel of an image at Left 4,
                // Top 10 lands on byte (10 * 48 + 4) * 3 = 1452.
                uint8_t* o = &canvas[static_cast<size_t>(((desc.Top + y) * d.width + desc.Left + x) * 3)];
                o[0] = c.Red, o[1] = c.Green, o[2] = c.Blue;
            }
        d.frames.push_back(canvas);
    }
    DGifCloseFile(gif, nullptr);
    return d;
}

// Goes through ForFile, so the choice by name is covered too. It returns a value and so cannot use
// ASSERT; if no encoder is made it gives back an empty string, which DecodeGif then reports as
// unreadable.
std::string EncodeGif(const std::vector<Frame>& frames) {
    std::string error, bytes;
    auto encoder = ClipEncoder::ForFile("clip.gif", W, H, Fps, error);
    EXPECT_NE(encoder, nullptr) << error;
    if (!encoder) return bytes;
    for (const Frame& f : frames) EXPECT_TRUE(encoder->AddFrame(f.data(), error)) << error;
    EXPECT_TRUE(encoder->Finish(bytes, error)) << error;
    return bytes;
}

void Put(Frame& f, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &f[static_cast<size_t>((y * W + x) * 4)];
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
}

// A few flat colours: a two-tone grid, a moving square, a corner that stays put.
Frame FlatScene(int k) {
    Frame f(static_cast<size_t>(W * H * 4));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool cell = ((x / 4) + (y / 4)) % 2 == 0;
            Put(f, x, y, cell ? 20 : 31, cell ? 58 : 70, cell ? 68 : 80);
        }
    for (int y = 10; y < 18; ++y)
        for (int x = 4 + 3 * k; x < 12 + 3 * k; ++x) Put(f, x, y, 240, 240, 240);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) Put(f, x, y, 250, 180, 30);
    return f;
}

TEST(ClipGif, FlatColoursComeBackExactlyFrameByFrame) {
    std::vector<Frame> frames;
    for (int k = 0; k < 6; ++k) frames.push_back(FlatScene(k));
    frames.push_back(frames.back()); // a still frame
    const Decoded d = DecodeGif(EncodeGif(frames));
    ASSERT_EQ(d.width, W);
    ASSERT_EQ(d.height, H);
    EXPECT_TRUE(d.loops);
    ASSERT_EQ(d.frames.size(), frames.size());
    for (size_t k = 0; k < frames.size(); ++k)
        for (size_t i = 0; i < static_cast<size_t>(W * H); ++i)
            for (size_t c = 0; c < 3; ++c)
                ASSERT_EQ(d.frames[k][i * 3 + c], frames[k][i * 4 + c]) << "frame " << k << " pixel " << i;
    // Only what changed is written: the moving square's stretch, then nothing at all.
    EXPECT_EQ(d.areas[0], W * H);
    // Between frames 0 and 1 the square goes from x 4..11 to 7..14, so an 11 x 8 box of 88 pixels
    // holds the change, well under the limit of 512.
    EXPECT_LT(d.areas[1], W * H / 3);
    // The still frame is written as an image of a single pixel, so it keeps its place and its
    // delay in the clip.
    EXPECT_EQ(d.areas.back(), 1);
    // 15 frames a second in centiseconds: 20 every three frames.
    const std::vector<int> delays = {6, 7, 7, 6, 7, 7, 6};
    // Rounding down the time at each frame's end gives 6, 13, 20, 26, 33, 40, 46; the delays are
    // the differences, so the error does not add up as it would with one fixed delay of 6 or 7.
    EXPECT_EQ(d.delays, delays);
}

// A smooth picture of many more colours than a table holds, drifting a little every frame.
Frame Gradient(int k) {
    // Red and green alone tell every x and y apart, so a frame has 48 * 32 = 1536 colours against
    // the 256 of a GIF table. Blue shifts by 21 a frame and wraps at 256.
    Frame f(static_cast<size_t>(W * H * 4));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            Put(f, x, y, static_cast<uint8_t>(x * 255 / (W - 1)), static_cast<uint8_t>(y * 255 / (H - 1)),
                static_cast<uint8_t>((x + y + 7 * k) * 3 % 256));
    return f;
}

TEST(ClipGif, ManyColoursStayCloseOnAverage) {
    std::vector<Frame> frames = {Gradient(0), Gradient(1), Gradient(2)};
    const Decoded d = DecodeGif(EncodeGif(frames));
    ASSERT_EQ(d.frames.size(), frames.size());
    for (size_t k = 0; k < frames.size(); ++k) {
        double pixelError = 0, worstBlock = 0;
        for (size_t i = 0; i < static_cast<size_t>(W * H); ++i)
            for (size_t c = 0; c < 3; ++c) pixelError += std::abs(d.frames[k][i * 3 + c] - frames[k][i * 4 + c]);
        pixelError /= W * H * 3;
        // Dithering trades single pixels for the right colour over an area.
        for (int by = 0; by < H; by += 4)
            for (int bx = 0; bx < W; bx += 4)
                for (size_t c = 0; c < 3; ++c) {
                    // Signed, so that errors in opposite directions cancel: half the block 8 too
                    // bright and half 8 too dark gives 0 here, though it counts as 8 in the mean
                    // pixel error.
                    double sum = 0;
                    for (int y = by; y < by + 4; ++y)
                        for (int x = bx; x < bx + 4; ++x) {
                            const size_t i = static_cast<size_t>(y * W + x);
                            sum += d.frames[k][i * 3 + c] - frames[k][i * 4 + c];
                        }
                    worstBlock = std::max(worstBlock, std::abs(sum / 16));
                }
        EXPECT_LT(pixelError, 6.0) << "frame " << k;
        EXPECT_LT(worstBlock, 8.0) << "frame " << k;
    }
}

TEST(ClipGif, MedianCutKeepsFewColoursAndSplitsMany) {
    using Rgb = ClipGifEncoder::Rgb;
    EXPECT_TRUE(ClipGifEncoder::MedianCut({}, 255).empty());
    const std::vector<Rgb> three = {{10, 20, 30}, {200, 0, 0}, {10, 20, 30}, {0, 0, 250}};
    // The repeated colour counts once, and the sort keeps the check independent of the order in
    // which the colours come back.
    std::vector<Rgb> got = ClipGifEncoder::MedianCut(three, 255);
    std::sort(got.begin(), got.end());
    const std::vector<Rgb> want = {{0, 0, 250}, {10, 20, 30}, {200, 0, 0}};
    EXPECT_EQ(got, want);
    // 256 greys into 16: every grey lies within half a band of a colour.
    std::vector<Rgb> greys;
    for (int v = 0; v < 256; ++v) greys.push_back({static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)});
    const std::vector<Rgb> bands = ClipGifEncoder::MedianCut(greys, 16);
    EXPECT_EQ(bands.size(), 16u);
    for (int v = 0; v < 256; ++v) {
        int nearest = 256;
        // All three channels of a grey are equal, so one is enough. Even bands are 16 greys wide,
        // with a middle at most 8 away; the limit of 12 leaves room for a less even split.
        for (const Rgb& b : bands) nearest = std::min(nearest, std::abs(b[0] - v));
        EXPECT_LE(nearest, 12) << "grey " << v;
    }
}

TEST(ClipGif, NoFramesIsAnErrorAndNothingFollowsTheEnd) {
    std::string error, bytes;
    ClipGifEncoder empty(W, H, Fps);
    EXPECT_FALSE(empty.Finish(bytes, error));
    EXPECT_NE(error.find("at least one frame"), std::string::npos) << error;
    ClipGifEncoder one(W, H, Fps);
    const Frame f = FlatScene(0);
    ASSERT_TRUE(one.AddFrame(f.data(), error)) << error;
    ASSERT_TRUE(one.Finish(bytes, error)) << error;
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    EXPECT_EQ(bytes.back(), ';');
    // Finish has written the semicolon that ends a GIF, so the encoder must refuse a later frame.
    EXPECT_FALSE(one.AddFrame(f.data(), error));
}

// The frames of an animated WebP are its ANMF chunks.
int WebpFrames(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WEBP") != 0) return -1;
    int frames = 0;
    // Each chunk is a 4-byte tag, a 4-byte little-endian size and the data, padded to an even
    // length: size 5 moves on by 8 + 5 + 1 = 14. The loop stops when no full header is left.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + at + 4);
        const size_t size = p[0] | p[1] << 8 | p[2] << 16 | static_cast<size_t>(p[3]) << 24;
        if (bytes.compare(at, 4, "ANMF") == 0) ++frames;
        at += 8 + size + (size & 1);
    }
    return frames;
}

TEST(ClipWebp, EveryFrameIsInTheFile) {
    std::string error, bytes;
    auto encoder = ClipEncoder::ForFile("clip.WEBP", W, H, Fps, error);
    ASSERT_NE(encoder, nullptr) << error;
    for (int k = 0; k < 4; ++k) {
        // Gone after each pass, so AddFrame has to take what it needs from the pixels before it
        // returns.
        const Frame f = FlatScene(k);
        ASSERT_TRUE(encoder->AddFrame(f.data(), error)) << error;
    }
    ASSERT_TRUE(encoder->Finish(bytes, error)) << error;
    EXPECT_EQ(WebpFrames(bytes), 4);
}

TEST(ClipEncoderFor, TheFileNamePicksTheFormat) {
    const struct {
        const char* name;
        bool accepted;
    } cases[] = {{"a.gif", true}, {"dir/b.GIF", true}, {"c.webp", true}, {"d.png", false}, {"gif", false}, {"e", false}};
    // A name without a dot is refused even when it reads gif, and letter case is ignored.
    for (const auto& c : cases) {
        std::string error;
        const bool made = ClipEncoder::ForFile(c.name, W, H, Fps, error) != nullptr;
        EXPECT_EQ(made, c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_NE(error.find(ClipEncoder::Formats), std::string::npos) << c.name << ": " << error;
        }
    }
}

} // namespace
} // namespace Arvella
