#include "engine/platform/SoftwareCompositor.h"

#include "engine/core/Intrinsics.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr int kSteps = static_cast<int>(360.0f / SoftwareCompositor::AngleStepDegrees + 0.5f);
constexpr size_t kMaxCachedPixels = size_t{1} << 20; // larger pictures are made anew, visible part only
constexpr int64_t kIdleFrames = 180;
constexpr int kTrimEveryFrames = 30;
constexpr uint32_t kRb = 0x00FF00FFu;
// Bands on several threads cost more CPU than one thread drawing the same batch (waking them,
// each reading the same pictures): a batch is shared out only when it is so large (about four
// screens of 1280 x 720) that one thread would take a good part of a frame over it.
constexpr size_t kParallelPixels = size_t{4} << 20;
constexpr size_t kParallelVariantPixels = 32 * 1024; // variants at least this large are made on the band threads
constexpr size_t kSettledPixelsPerFrame = 48 * 1024; // exact variants of settled sizes made per frame

// Four pixels as 16 bytes (b, g, r, a each); arithmetic on two pixels at a time in 16-bit
// lanes (128-bit vectors, so plain SSE2 / NEON code and no ABI surprises).
using U16x8 = simd::Short8;
using U32x4 = simd::UInt4;
using U8x16 = simd::Byte16;

inline U16x8 Low(U8x16 v) { return simd::WidenLow(v); }
inline U16x8 High(U8x16 v) { return simd::WidenHigh(v); }
inline U8x16 Join(U16x8 lo, U16x8 hi) { return simd::Narrow(lo, hi); }
// x / 255 rounded, exact for 0 <= x <= 255 * 255.
inline U16x8 Div255(U16x8 x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}
inline U16x8 AlphaOf(U16x8 v) { return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7); }

template <bool Tinted, bool Additive>
inline U16x8 BlendPair(U16x8 S, U16x8 D, U16x8 mul) {
    if constexpr (Tinted) S = Div255(S * mul);
    if constexpr (Additive) {
        const U16x8 R = S + D;
        const U16x8 over = (U16x8)(R > 255); // all ones where it overflows
        return (R & ~over) | (over & 255);
    } else {
        return S + Div255(D * (255 - AlphaOf(S)));
    }
}

template <bool Tinted, bool Additive>
inline void BlendQuad(uint32_t* d, U32x4 s, U16x8 mul) {
    U8x16 dv;
    std::memcpy(&dv, d, sizeof dv);
    const U8x16 sv = (U8x16)s;
    const U8x16 out = Join(BlendPair<Tinted, Additive>(Low(sv), Low(dv), mul),
                           BlendPair<Tinted, Additive>(High(sv), High(dv), mul));
    std::memcpy(d, &out, sizeof out);
}

// One row of n pixels; `mul` is the tint premultiplied by its alpha, as (b, g, r, a) twice.
template <bool Tinted, bool Additive>
void BlendRow(uint32_t* d, const uint32_t* s, int n, const uint16_t* tint) {
    U16x8 mul;
    std::memcpy(&mul, tint, sizeof mul);
    const bool opaqueTint = tint[3] == 255;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        // Transparent and opaque runs are found with plain 64-bit loads (no vector lane reads).
        uint64_t lo, hi;
        std::memcpy(&lo, s + i, 8);
        std::memcpy(&hi, s + i + 2, 8);
        if ((lo | hi) == 0) continue; // fully transparent
        if constexpr (!Additive) {
            constexpr uint64_t kAlphas = 0xFF000000FF000000ull;
            if ((lo & hi & kAlphas) == kAlphas && opaqueTint) { // fully opaque: what is under does not matter
                if constexpr (Tinted) {
                    U8x16 sv;
                    std::memcpy(&sv, s + i, sizeof sv);
                    const U8x16 out = Join(Div255(Low(sv) * mul), Div255(High(sv) * mul));
                    std::memcpy(d + i, &out, sizeof out);
                } else {
                    std::memcpy(d + i, s + i, 16);
                }
                continue;
            }
        }
        U32x4 sv;
        std::memcpy(&sv, s + i, sizeof sv);
        BlendQuad<Tinted, Additive>(d + i, sv, mul);
    }
    if (i == n) return;
    uint32_t sq[4] = {0, 0, 0, 0}, dq[4] = {0, 0, 0, 0};
    const int rest = n - i;
    std::memcpy(sq, s + i, static_cast<size_t>(rest) * 4);
    std::memcpy(dq, d + i, static_cast<size_t>(rest) * 4);
    U32x4 sv;
    std::memcpy(&sv, sq, sizeof sv);
    BlendQuad<Tinted, Additive>(dq, sv, mul);
    std::memcpy(d + i, dq, static_cast<size_t>(rest) * 4);
}

// Linear blend of two premultiplied pixels with weight w (0..256) on b; per channel.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t iw = 256 - w;
    const uint32_t rb = (((a & kRb) * iw + (b & kRb) * w + 0x00800080u) >> 8) & kRb;
    const uint32_t ag = ((((a >> 8) & kRb) * iw + ((b >> 8) & kRb) * w + 0x00800080u) >> 8) & kRb;
    return rb | (ag << 8);
}

// Two bilinear samples at once, exactly Lerp(Lerp(a, b, wu), Lerp(c, d, wu), wv) of each:
// pixel k's texels a, b are at p[k][0], p[k][1] and c, d one row (`stride`) below; weights 0..255.
inline uint64_t BilinearPair(const uint32_t* p0, const uint32_t* p1, ptrdiff_t stride, uint32_t wu0, uint32_t wv0,
                             uint32_t wu1, uint32_t wv1) {
    uint64_t t0, b0, t1, b1; // (a, b) and (c, d) of each pixel
    std::memcpy(&t0, p0, 8);
    std::memcpy(&b0, p0 + stride, 8);
    std::memcpy(&t1, p1, 8);
    std::memcpy(&b1, p1 + stride, 8);
    if ((t0 | b0 | t1 | b1) == 0) return 0;
    // Lanes (a, c) and (b, d): one weight across a row gives both rows' blends at once.
    const auto across = [](uint64_t top, uint64_t bottom, uint32_t w) {
        const U32x4 q{static_cast<uint32_t>(top), static_cast<uint32_t>(bottom), static_cast<uint32_t>(top >> 32),
                      static_cast<uint32_t>(bottom >> 32)};
        const U8x16 v = (U8x16)q;
        const auto wk = static_cast<uint16_t>(w), iw = static_cast<uint16_t>(256 - w);
        return (U16x8)((Low(v) * iw + High(v) * wk + 128) >> 8); // (ab, cd)
    };
    const U16x8 h0 = across(t0, b0, wu0), h1 = across(t1, b1, wu1);
    const U16x8 top = __builtin_shufflevector(h0, h1, 0, 1, 2, 3, 8, 9, 10, 11);
    const U16x8 bottom = __builtin_shufflevector(h0, h1, 4, 5, 6, 7, 12, 13, 14, 15);
    const auto a0 = static_cast<uint16_t>(wv0), a1 = static_cast<uint16_t>(wv1);
    const U16x8 wv{a0, a0, a0, a0, a1, a1, a1, a1};
    const U16x8 out = (top * (256 - wv) + bottom * wv + 128) >> 8;
    const simd::Byte8 bytes = simd::Narrow(out);
    uint64_t r;
    std::memcpy(&r, &bytes, 8);
    return r;
}

} // namespace

size_t SoftwareCompositor::KeyHash::operator()(const Key& k) const {
    uint64_t h = k.image * 0x9E3779B97F4A7C15ull;
    for (int64_t v : {int64_t{k.sx}, int64_t{k.sy}, int64_t{k.sw}, int64_t{k.sh}, int64_t{k.w}, int64_t{k.h},
                      int64_t{k.step} * 4 + k.flip})
        h = (h ^ static_cast<uint64_t>(v)) * 0x100000001B3ull + (h >> 29);
    return static_cast<size_t>(h);
}

// A few threads that each draw one band of rows; the calling thread draws band 0.
class SoftwareCompositor::BandWorkers {
public:
    explicit BandWorkers(int bands) : _bands(bands) {
        for (int i = 1; i < bands; ++i) _threads.emplace_back([this, i] { Loop(i); });
    }
    ~BandWorkers() {
        {
            std::lock_guard lock(_mutex);
            _quit = true;
        }
        _wake.notify_all();
        for (auto& t : _threads) t.join();
    }
    int Bands() const { return _bands; }

    void Run(const std::function<void(int)>& job) {
        {
            std::lock_guard lock(_mutex);
            _job = &job;
            _pending = _bands - 1;
            ++_generation;
        }
        _wake.notify_all();
        job(0);
        std::unique_lock lock(_mutex);
        _done.wait(lock, [this] { return _pending == 0; });
        _job = nullptr;
    }

private:
    void Loop(int band) {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job = nullptr;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [&] { return _quit || _generation != seen; });
                if (_quit) return;
                seen = _generation;
                job = _job;
            }
            (*job)(band);
            std::lock_guard lock(_mutex);
            if (--_pending == 0) _done.notify_one();
        }
    }

    int _bands;
    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    const std::function<void(int)>* _job = nullptr;
    int _pending = 0;
    uint64_t _generation = 0;
    bool _quit = false;
};

SoftwareCompositor::SoftwareCompositor(size_t budgetBytes, int threads) : _budget(budgetBytes) {
    if (threads < 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    if (threads > 1) _workers = std::make_unique<BandWorkers>(threads);
}

SoftwareCompositor::~SoftwareCompositor() = default;

int SoftwareCompositor::AngleStep(float angleDegrees) {
    if (!std::isfinite(angleDegrees)) return 0;
    const long step = std::lround(std::fmod(angleDegrees, 360.0f) / AngleStepDegrees);
    return static_cast<int>(((step % kSteps) + kSteps) % kSteps);
}

glm::ivec2 SoftwareCompositor::VariantSize(int w, int h, int step) {
    if (step == 0) return {w, h};
    const float rad = static_cast<float>(step) * AngleStepDegrees * kDegToRad;
    const float cs = std::abs(std::cos(rad)), sn = std::abs(std::sin(rad));
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    return {static_cast<int>(std::ceil(fw * cs + fh * sn - 1e-3f)) + 2,
            static_cast<int>(std::ceil(fw * sn + fh * cs - 1e-3f)) + 2};
}

glm::ivec2 SoftwareCompositor::LadderSize(glm::vec2 size) {
    // From the size asked for, not the pixels it covers: copies of a picture at other
    // fractions of a pixel cover a pixel more or less, and share a variant all the same.
    // Each side goes up to its own step.
    const auto rung = [](float side) {
        constexpr int kExactBelow = 12;
        const int n = std::max(1, static_cast<int>(std::ceil(side - 1e-3f)));
        if (n <= kExactBelow) return n;
        const double k = std::ceil(std::log2(static_cast<double>(n) / kExactBelow) * 8.0 - 1e-9);
        return std::max(n, static_cast<int>(std::lround(kExactBelow * std::exp2(k / 8.0))));
    };
    return {rung(size.x), rung(size.y)};
}

namespace {

// Where one output pixel's taps read along one axis of an unturned picture: two texel indices
// and the weight of the second (0..256).
struct AxisTap {
    int32_t lo, hi;
    uint32_t weight;
};

// The taps of output pixels [offset, offset + n) of an axis `size` pixels long that shows
// source pixels [start, start + length) (mirrored when `flip`), clamped to texels [first, last].
void AxisTaps(int n, int offset, float size, float start, float length, bool flip, int taps, int first, int last,
              std::vector<AxisTap>& out) {
    out.resize(static_cast<size_t>(n) * static_cast<size_t>(taps));
    const float half = size * 0.5f, k = length / size, tapStep = 1.0f / static_cast<float>(taps);
    for (int i = 0; i < n; ++i)
        for (int t = 0; t < taps; ++t) {
            const float p = static_cast<float>(offset + i) + (static_cast<float>(t) + 0.5f) * tapStep - half;
            const float l = flip ? half - p : p + half;
            const float u = start + l * k - 0.5f;
            const float fu = std::floor(u);
            AxisTap& a = out[static_cast<size_t>(i * taps + t)];
            a.weight = static_cast<uint32_t>((u - fu) * 256.0f);
            a.lo = std::clamp(static_cast<int>(fu), first, last);
            a.hi = std::clamp(static_cast<int>(fu) + 1, first, last);
        }
}

// An unturned picture: the sampling is the same along every row and every column, so the taps
// are worked out once per axis and each output pixel only blends texels. Rows [rowLo, rowHi).
template <int Taps>
void ResampleUnturned(const SoftImage& image, const std::vector<AxisTap>& xs, const std::vector<AxisTap>& ys,
                      SoftImage& out, int rowLo, int rowHi) {
    constexpr uint32_t count = Taps * Taps, half = count / 2;
    const uint32_t* pix = image.pixels.data();
    const ptrdiff_t stride = image.width;
    for (int j = rowLo; j < rowHi; ++j) {
        uint32_t* row = out.pixels.data() + static_cast<size_t>(j) * static_cast<size_t>(out.width);
        const AxisTap* ty = &ys[static_cast<size_t>(j * Taps)];
        for (int i = 0; i < out.width; ++i) {
            const AxisTap* tx = &xs[static_cast<size_t>(i * Taps)];
            if constexpr (Taps == 1) {
                const uint32_t* r0 = pix + ty->lo * stride;
                const uint32_t* r1 = pix + ty->hi * stride;
                // Premultiplied inputs blended with one weight stay premultiplied.
                row[i] = Lerp(Lerp(r0[tx->lo], r0[tx->hi], tx->weight), Lerp(r1[tx->lo], r1[tx->hi], tx->weight),
                              ty->weight);
            } else {
                uint32_t b = 0, g = 0, r = 0, a = 0;
                for (int tj = 0; tj < Taps; ++tj) {
                    const uint32_t* r0 = pix + ty[tj].lo * stride;
                    const uint32_t* r1 = pix + ty[tj].hi * stride;
                    for (int ti = 0; ti < Taps; ++ti) {
                        const AxisTap& x = tx[ti];
                        const uint32_t p = Lerp(Lerp(r0[x.lo], r0[x.hi], x.weight), Lerp(r1[x.lo], r1[x.hi], x.weight),
                                                ty[tj].weight);
                        b += p & 0xFF;
                        g += (p >> 8) & 0xFF;
                        r += (p >> 16) & 0xFF;
                        a += p >> 24;
                    }
                }
                const auto avg = [](uint32_t c) { return std::min<uint32_t>((c + half) / count, 255u); };
                const uint32_t aa = avg(a);
                row[i] = aa == 0 ? 0u
                                 : (aa << 24) | (std::min(avg(r), aa) << 16) | (std::min(avg(g), aa) << 8) |
                                       std::min(avg(b), aa);
            }
        }
    }
}


void ResampleUnturnedRows(const SoftImage& image, const std::vector<AxisTap>& xs, const std::vector<AxisTap>& ys,
                          int taps, SoftImage& out, int rowLo, int rowHi) {
    switch (taps) {
    case 1: ResampleUnturned<1>(image, xs, ys, out, rowLo, rowHi); break;
    case 2: ResampleUnturned<2>(image, xs, ys, out, rowLo, rowHi); break;
    case 3: ResampleUnturned<3>(image, xs, ys, out, rowLo, rowHi); break;
    default: ResampleUnturned<4>(image, xs, ys, out, rowLo, rowHi); break;
    }
}

} // namespace

void SoftwareCompositor::Resample(const SoftImage& image, glm::vec4 src, int w, int h, int step, int flip, int wx,
                                  int wy, SoftImage& out) {
    ResampleOn(nullptr, image, src, w, h, step, flip, wx, wy, out);
}

void SoftwareCompositor::ResampleOn(BandWorkers* bands, const SoftImage& image, glm::vec4 src, int w, int h, int step,
                                    int flip, int wx, int wy, SoftImage& out) {
    if (image.Empty() || w <= 0 || h <= 0 || out.Empty()) {
        std::fill(out.pixels.begin(), out.pixels.end(), 0u);
        return;
    }
    const glm::ivec2 box = VariantSize(w, h, step);
    const float rad = static_cast<float>(step) * AngleStepDegrees * kDegToRad;
    const float cs = step == 0 ? 1.0f : std::cos(rad), sn = step == 0 ? 0.0f : std::sin(rad);
    // Samples never leave the source rectangle (rounded to whole texture pixels, as SDL does),
    // so a piece of a sliced or packed picture does not pick up its neighbours.
    const int lx = std::clamp(static_cast<int>(std::lround(src.x)), 0, image.width - 1);
    const int ly = std::clamp(static_cast<int>(std::lround(src.y)), 0, image.height - 1);
    const int hx = std::clamp(static_cast<int>(std::lround(src.x + src.z)) - 1, lx, image.width - 1);
    const int hy = std::clamp(static_cast<int>(std::lround(src.y + src.w)) - 1, ly, image.height - 1);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float kx = src.z / fw, ky = src.w / fh;
    // Taps per axis: enough to cover every source pixel when shrinking; turned edges get two
    // so they come out smooth.
    int taps = std::clamp(static_cast<int>(std::ceil(std::max(kx, ky) - 1e-3f)), 1, 4);
    if (step != 0) taps = std::max(taps, 2);
    const float tapStep = 1.0f / static_cast<float>(taps);
    const uint32_t count = static_cast<uint32_t>(taps * taps);
    const float halfW = fw * 0.5f, halfH = fh * 0.5f;
    const float cx = static_cast<float>(box.x) * 0.5f, cy = static_cast<float>(box.y) * 0.5f;
    const bool flipX = (flip & FlipHorizontal) != 0, flipY = (flip & FlipVertical) != 0;
    if (step == 0) {
        thread_local std::vector<AxisTap> xs, ys;
        AxisTaps(out.width, wx, fw, src.x, src.z, flipX, taps, lx, hx, xs);
        AxisTaps(out.height, wy, fh, src.y, src.w, flipY, taps, ly, hy, ys);
        if (!bands || out.height < 64) {
            ResampleUnturnedRows(image, xs, ys, taps, out, 0, out.height);
            return;
        }
        // Rows are independent: each band of them is made on a thread of its own.
        const int n = bands->Bands(), rows = (out.height + n - 1) / n;
        const std::vector<AxisTap>&cx = xs, &cy = ys;
        bands->Run([&](int band) {
            ResampleUnturnedRows(image, cx, cy, taps, out, std::min(out.height, band * rows),
                                 std::min(out.height, (band + 1) * rows));
        });
        return;
    }
    std::fill(out.pixels.begin(), out.pixels.end(), 0u);
    const uint32_t* pix = image.pixels.data();
    const int stride = image.width;

    for (int j = 0; j < out.height; ++j) {
        uint32_t* row = out.pixels.data() + static_cast<size_t>(j) * static_cast<size_t>(out.width);
        for (int i = 0; i < out.width; ++i) {
            uint32_t b = 0, g = 0, r = 0, a = 0;
            for (int tj = 0; tj < taps; ++tj) {
                const float py = static_cast<float>(wy + j) + (static_cast<float>(tj) + 0.5f) * tapStep - cy;
                for (int ti = 0; ti < taps; ++ti) {
                    const float px = static_cast<float>(wx + i) + (static_cast<float>(ti) + 0.5f) * tapStep - cx;
                    // Into the unturned rectangle's frame (the picture is turned clockwise on screen).
                    const float qx = px * cs + py * sn, qy = -px * sn + py * cs;
                    if (step != 0 && (std::abs(qx) > halfW || std::abs(qy) > halfH)) continue;
                    const float lxq = flipX ? halfW - qx : qx + halfW;
                    const float lyq = flipY ? halfH - qy : qy + halfH;
                    const float u = src.x + lxq * kx - 0.5f, v = src.y + lyq * ky - 0.5f;
                    const float fu = std::floor(u), fv = std::floor(v);
                    const uint32_t wu = static_cast<uint32_t>((u - fu) * 256.0f);
                    const uint32_t wv = static_cast<uint32_t>((v - fv) * 256.0f);
                    const int x0 = std::clamp(static_cast<int>(fu), lx, hx), x1 = std::clamp(static_cast<int>(fu) + 1, lx, hx);
                    const int y0 = std::clamp(static_cast<int>(fv), ly, hy), y1 = std::clamp(static_cast<int>(fv) + 1, ly, hy);
                    const uint32_t* r0 = pix + static_cast<ptrdiff_t>(y0) * stride;
                    const uint32_t* r1 = pix + static_cast<ptrdiff_t>(y1) * stride;
                    const uint32_t p = Lerp(Lerp(r0[x0], r0[x1], wu), Lerp(r1[x0], r1[x1], wu), wv);
                    b += p & 0xFF;
                    g += (p >> 8) & 0xFF;
                    r += (p >> 16) & 0xFF;
                    a += p >> 24;
                }
            }
            if (a == 0) continue;
            const uint32_t half = count / 2;
            const auto avg = [&](uint32_t c) { return std::min<uint32_t>((c + half) / count, 255u); };
            const uint32_t aa = avg(a);
            // Premultiplied colour never exceeds alpha.
            row[i] = (aa << 24) | (std::min(avg(r), aa) << 16) | (std::min(avg(g), aa) << 8) | std::min(avg(b), aa);
        }
    }
}

const SoftImage& SoftwareCompositor::VariantFor(const SoftImage& image, glm::vec4 src, int w, int h, int step,
                                                int flip) {
    const auto q = [](float v) { return static_cast<int32_t>(std::lround(v * 64.0f)); };
    const Key key{image.id, q(src.x), q(src.y), q(src.z), q(src.w), w, h, static_cast<int16_t>(step),
                  static_cast<int16_t>(flip)};
    auto it = _variants.find(key);
    if (it == _variants.end()) {
        const glm::ivec2 box = VariantSize(w, h, step);
        Variant v;
        v.image = SoftImage::Blank(box.x, box.y);
        // A large one (a zoom's floor, a screen's backdrop) is made on the band threads.
        const bool large = static_cast<size_t>(box.x) * static_cast<size_t>(box.y) >= kParallelVariantPixels;
        ResampleOn(large ? _workers.get() : nullptr, image, src, w, h, step, flip, 0, 0, v.image);
        v.image.MarkOpaque();
        _bytes += v.image.pixels.size() * sizeof(uint32_t);
        ++_made;
        it = _variants.emplace(key, std::move(v)).first;
    }
    it->second.lastUsedFrame = _frame;
    return it->second.image;
}

const SoftImage* SoftwareCompositor::ExactVariant(const SoftImage& image, glm::vec4 src, int w, int h, int flip) {
    const auto q = [](float v) { return static_cast<int32_t>(std::lround(v * 64.0f)); };
    const Key key{image.id, q(src.x), q(src.y), q(src.z), q(src.w), w, h, 0, static_cast<int16_t>(flip)};
    if (auto it = _variants.find(key); it != _variants.end()) {
        it->second.lastUsedFrame = _frame;
        return &it->second.image;
    }
    // A picture new to the cache is made at once (a screen that just opened); one seen before
    // at other sizes only when this size is asked for again in the next frame: until then it
    // is taken to be growing or shrinking.
    const Key picture{image.id, key.sx, key.sy, key.sw, key.sh, 0, 0, 0, key.flip};
    // Sizes that settle (a zoom coming to rest) are made a few a frame, so that many of them
    // at once do not make one long frame; until then they are drawn from the size steps.
    const bool known = !_seen.insert(picture).second;
    auto [asked, fresh] = _asked.try_emplace(key, _frame);
    const bool again = !fresh && asked->second >= _frame - 1 && asked->second < _frame;
    asked->second = _frame;
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    const bool overBudget = _settledPixels > 0 && _settledPixels + pixels > kSettledPixelsPerFrame; // one always fits
    if (known && (!again || overBudget)) return nullptr;
    if (known) _settledPixels += pixels;
    _asked.erase(asked);
    return &VariantFor(image, src, w, h, 0, flip);
}

void SoftwareCompositor::Draw(const SoftImage& image, glm::vec4 src, glm::vec2 center, glm::vec2 size,
                              float angleDegrees, int flip, glm::u8vec4 tint, bool additive) {
    if (!HasTarget() || image.Empty() || tint.a == 0 || !(size.x > 0.0f) || !(size.y > 0.0f)) return;
    if (!(src.z > 0.0f) || !(src.w > 0.0f) || !std::isfinite(center.x) || !std::isfinite(center.y)) return;
    const float limit = 1 << 20; // far beyond any screen: nothing sensible to draw
    if (size.x > limit || size.y > limit || std::abs(center.x) > limit || std::abs(center.y) > limit) return;
    const int step = AngleStep(angleDegrees);
    int w, h, bx, by;
    if (step == 0) {
        bx = static_cast<int>(std::lround(center.x - size.x * 0.5f));
        by = static_cast<int>(std::lround(center.y - size.y * 0.5f));
        w = std::max(1, static_cast<int>(std::lround(center.x + size.x * 0.5f)) - bx);
        h = std::max(1, static_cast<int>(std::lround(center.y + size.y * 0.5f)) - by);
    } else {
        w = std::max(1, static_cast<int>(std::lround(size.x)));
        h = std::max(1, static_cast<int>(std::lround(size.y)));
    }
    const glm::ivec2 box = VariantSize(w, h, step);
    if (step != 0) {
        bx = static_cast<int>(std::lround(center.x - static_cast<float>(box.x) * 0.5f));
        by = static_cast<int>(std::lround(center.y - static_cast<float>(box.y) * 0.5f));
    }
    const int x0 = std::max(bx, 0), y0 = std::max(by, 0);
    const int x1 = std::min(bx + box.x, _target.width), y1 = std::min(by + box.y, _target.height);
    if (x0 >= x1 || y0 >= y1) return; // off screen
    if (step == 0 && flip == 0 && w == image.width && h == image.height && src == glm::vec4(0.0f, 0.0f, w, h)) {
        // The whole picture at its own size (a label): drawn as it is, no variant needed.
        _queue.push_back({&image, bx, by, tint, additive});
        _queuedPixels += static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0);
        return;
    }
    if (static_cast<size_t>(box.x) * static_cast<size_t>(box.y) <= kMaxCachedPixels) {
        if (step != 0) {
            const glm::ivec2 v = LadderSize(size);
            Command c{&VariantFor(image, src, v.x, v.y, 0, flip), bx, by, tint, additive};
            const float rad = static_cast<float>(step) * AngleStepDegrees * kDegToRad;
            c.turned = true;
            c.sx = static_cast<float>(v.x) / static_cast<float>(w);
            c.sy = static_cast<float>(v.y) / static_cast<float>(h);
            c.boxW = box.x;
            c.boxH = box.y;
            c.cs = std::cos(rad);
            c.sn = std::sin(rad);
            _queue.push_back(c);
        } else if (const SoftImage* exact = ExactVariant(image, src, w, h, flip)) {
            _queue.push_back({exact, bx, by, tint, additive});
        } else {
            // Its size keeps changing: drawn scaled from the next step of the size ladder.
            const glm::ivec2 v = LadderSize(size);
            Command c{&VariantFor(image, src, v.x, v.y, 0, flip), bx, by, tint, additive};
            c.turned = true;
            c.nearest = true;
            c.boxW = w;
            c.boxH = h;
            c.sx = static_cast<float>(v.x) / static_cast<float>(w);
            c.sy = static_cast<float>(v.y) / static_cast<float>(h);
            _queue.push_back(c);
        }
        _queuedPixels += static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0);
        return;
    }
    Flush();
    if (_scratch.width != x1 - x0 || _scratch.height != y1 - y0) _scratch = SoftImage::Blank(x1 - x0, y1 - y0);
    Resample(image, src, w, h, step, flip, x0 - bx, y0 - by, _scratch);
    Blit(_scratch, x0, y0, tint, additive);
}

void SoftwareCompositor::Blit(const SoftImage& image, int x, int y, glm::u8vec4 tint, bool additive) {
    if (!HasTarget()) return;
    Flush();
    BlitRows(_target, {&image, x, y, tint, additive}, 0, _target.height);
}

void SoftwareCompositor::BlitTurnedRows(const Target& target, const Command& c, int rowLo, int rowHi) {
    const SoftImage& image = *c.image;
    const glm::u8vec4 tint = c.tint;
    if (image.Empty() || tint.a == 0) return;
    const int x0 = std::max(c.x, 0), y0 = std::max({c.y, rowLo, 0});
    const int x1 = std::min(c.x + c.boxW, target.width);
    const int y1 = std::min({c.y + c.boxH, rowHi, target.height});
    if (x0 >= x1 || y0 >= y1) return;
    const bool tinted = tint != glm::u8vec4(255);
    const auto k = [&](uint8_t v) { return static_cast<uint16_t>((v * tint.a + 127) / 255); };
    const uint16_t mb = k(tint.b), mg = k(tint.g), mr = k(tint.r), ma = tint.a;
    const uint16_t mul[8] = {mb, mg, mr, ma, mb, mg, mr, ma};
    using Row = void (*)(uint32_t*, const uint32_t*, int, const uint16_t*);
    const Row row = tinted ? (c.additive ? &BlendRow<true, true> : &BlendRow<true, false>)
                           : (c.additive ? &BlendRow<false, true> : &BlendRow<false, false>);
    thread_local std::vector<uint32_t> line;
    const int w = image.width, h = image.height;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float cx = static_cast<float>(c.x) + static_cast<float>(c.boxW) * 0.5f;
    const float cy = static_cast<float>(c.y) + static_cast<float>(c.boxH) * 0.5f;
    const float cs = c.cs, sn = c.sn;
    const uint32_t* pix = image.pixels.data();
    // Texel (x, y) of the unturned picture; transparent outside it, so edges come out smooth.
    const auto texel = [pix, w, h](int x, int y) -> uint32_t {
        return (x < 0 || y < 0 || x >= w || y >= h) ? 0u : pix[static_cast<ptrdiff_t>(y) * w + x];
    };
    if (c.nearest) {
        const int n = x1 - x0;
        if (line.size() < static_cast<size_t>(n)) line.resize(static_cast<size_t>(n));
        // An opaque picture drawn plainly covers what is under it: its samples go straight to the target.
        const bool copy = image.opaque && !tinted && !c.additive;
        for (int yy = y0; yy < y1; ++yy) {
            const int iv = std::clamp(static_cast<int>((static_cast<float>(yy) + 0.5f - cy) * c.sy + fh * 0.5f), 0, h - 1);
            const uint32_t* src = pix + static_cast<ptrdiff_t>(iv) * w;
            const float u0 = (static_cast<float>(x0) + 0.5f - cx) * c.sx + fw * 0.5f;
            int32_t u = static_cast<int32_t>(std::lround(u0 * 65536.0f));
            const int32_t du = static_cast<int32_t>(std::lround(c.sx * 65536.0f));
            uint32_t* d = target.pixels + static_cast<ptrdiff_t>(yy) * target.pitch + x0;
            uint32_t* out = copy ? d : line.data();
            for (int i = 0; i < n; ++i, u += du) out[i] = src[std::clamp(u >> 16, 0, w - 1)];
            if (!copy) row(d, line.data(), n, mul);
        }
        return;
    }
    for (int yy = y0; yy < y1; ++yy) {
        const float py = static_cast<float>(yy) + 0.5f - cy;
        // Along the row the sample point moves by (cs, -sn) in the picture: keep to the span
        // where it can touch the picture, [-1, w] x [-1, h] in texel centres.
        const float px0 = static_cast<float>(x0) + 0.5f - cx;
        const float u0 = (px0 * cs + py * sn) * c.sx + fw * 0.5f - 0.5f;
        const float v0 = (-px0 * sn + py * cs) * c.sy + fh * 0.5f - 0.5f;
        const float du = cs * c.sx, dv = -sn * c.sy;
        float tLo = 0.0f, tHi = static_cast<float>(x1 - x0);
        const auto clip = [&tLo, &tHi](float start, float slope, float lo, float hi) {
            if (std::abs(slope) < 1e-6f) {
                if (start <= lo || start >= hi) tHi = -1.0f;
                return;
            }
            float a = (lo - start) / slope, b = (hi - start) / slope;
            if (a > b) std::swap(a, b);
            tLo = std::max(tLo, a);
            tHi = std::min(tHi, b);
        };
        clip(u0, du, -1.0f, fw);
        clip(v0, dv, -1.0f, fh);
        const int i0 = std::max(0, static_cast<int>(std::floor(tLo)));
        const int i1 = std::min(x1 - x0, static_cast<int>(std::ceil(tHi)) + 1);
        if (i0 >= i1) continue;
        const int n = i1 - i0;
        if (line.size() < static_cast<size_t>(n)) line.resize(static_cast<size_t>(n));
        // 16.16 fixed point along the row; the picture's inside is read without bounds checks.
        const auto fixed = [](float f) { return static_cast<int32_t>(std::lround(f * 65536.0f)); };
        int32_t u = fixed(u0 + static_cast<float>(i0) * du), v = fixed(v0 + static_cast<float>(i0) * dv);
        const int32_t fdu = fixed(du), fdv = fixed(dv);
        uint32_t* out = line.data();
        const auto inside = [w, h](int iu, int iv) {
            return static_cast<unsigned>(iu) < static_cast<unsigned>(w - 1) && static_cast<unsigned>(iv) < static_cast<unsigned>(h - 1);
        };
        const auto weight = [](int32_t f) { return (static_cast<uint32_t>(f) >> 8) & 0xFF; };
        const auto sample = [&](int32_t fu, int32_t fv) -> uint32_t {
            const int iu = fu >> 16, iv = fv >> 16; // arithmetic shift: floor
            const uint32_t wu = weight(fu), wv = weight(fv);
            if (inside(iu, iv)) {
                const uint32_t* r0 = pix + static_cast<ptrdiff_t>(iv) * w + iu;
                const uint32_t a = r0[0], b = r0[1], c2 = r0[w], d = r0[w + 1];
                return (a | b | c2 | d) == 0 ? 0u : Lerp(Lerp(a, b, wu), Lerp(c2, d, wu), wv);
            }
            return Lerp(Lerp(texel(iu, iv), texel(iu + 1, iv), wu), Lerp(texel(iu, iv + 1), texel(iu + 1, iv + 1), wu), wv);
        };
        int i = 0;
        // Two pixels at a time in vector lanes where both read the picture's inside.
        for (; i + 1 < n; i += 2, u += 2 * fdu, v += 2 * fdv) {
            const int32_t u1 = u + fdu, v1 = v + fdv;
            const int iu0 = u >> 16, iv0 = v >> 16, iu1 = u1 >> 16, iv1 = v1 >> 16;
            if (inside(iu0, iv0) && inside(iu1, iv1)) {
                const uint64_t pair = BilinearPair(pix + static_cast<ptrdiff_t>(iv0) * w + iu0,
                                                   pix + static_cast<ptrdiff_t>(iv1) * w + iu1, w, weight(u), weight(v),
                                                   weight(u1), weight(v1));
                std::memcpy(out + i, &pair, 8);
            } else {
                out[i] = sample(u, v);
                out[i + 1] = sample(u1, v1);
            }
        }
        if (i < n) out[i] = sample(u, v);
        row(target.pixels + static_cast<ptrdiff_t>(yy) * target.pitch + x0 + i0, line.data(), n, mul);
    }
}

void SoftwareCompositor::BlitRows(const Target& target, const Command& c, int rowLo, int rowHi) {
    if (c.turned) {
        BlitTurnedRows(target, c, rowLo, rowHi);
        return;
    }
    const SoftImage& image = *c.image;
    const int x = c.x, y = c.y;
    const glm::u8vec4 tint = c.tint;
    const bool additive = c.additive;
    if (image.Empty() || tint.a == 0) return;
    const int x0 = std::max(x, 0), y0 = std::max({y, rowLo, 0});
    const int x1 = std::min(x + image.width, target.width);
    const int y1 = std::min({y + image.height, rowHi, target.height});
    if (x0 >= x1 || y0 >= y1) return;
    const bool tinted = tint != glm::u8vec4(255);
    const auto k = [&](uint8_t c) { return static_cast<uint16_t>((c * tint.a + 127) / 255); };
    const uint16_t mb = k(tint.b), mg = k(tint.g), mr = k(tint.r), ma = tint.a;
    const uint16_t mul[8] = {mb, mg, mr, ma, mb, mg, mr, ma};
    using Row = void (*)(uint32_t*, const uint32_t*, int, const uint16_t*);
    const Row row = tinted ? (additive ? &BlendRow<true, true> : &BlendRow<true, false>)
                           : (additive ? &BlendRow<false, true> : &BlendRow<false, false>);
    const int n = x1 - x0;
    // An opaque picture drawn plainly covers what is under it: its rows are copied.
    const bool copy = image.opaque && !tinted && !additive;
    for (int yy = y0; yy < y1; ++yy) {
        uint32_t* d = target.pixels + static_cast<ptrdiff_t>(yy) * target.pitch + x0;
        const uint32_t* s = image.pixels.data() + static_cast<ptrdiff_t>(yy - y) * image.width + (x0 - x);
        if (copy) std::memcpy(d, s, static_cast<size_t>(n) * sizeof(uint32_t));
        else row(d, s, n, mul);
    }
}

void SoftwareCompositor::Flush() {
    if (_queue.empty()) return;
    const int bands = _workers ? _workers->Bands() : 1;
    if (bands <= 1 || _queuedPixels < kParallelPixels || _target.height < bands * 8) {
        for (const Command& c : _queue) BlitRows(_target, c, 0, _target.height);
    } else {
        // Bands of rows are independent: each is drawn by one thread, in draw order.
        const int rows = (_target.height + bands - 1) / bands;
        _workers->Run([this, rows](int band) {
            for (const Command& c : _queue) BlitRows(_target, c, band * rows, (band + 1) * rows);
        });
    }
    _queue.clear();
    _queuedPixels = 0;
}

void SoftwareCompositor::EndFrame() {
    Flush();
    ++_frame;
    _settledPixels = 0;
    if (_frame % kTrimEveryFrames == 0 || _bytes > _budget) Trim();
}

void SoftwareCompositor::Trim() {
    for (auto it = _asked.begin(); it != _asked.end();) it = _frame - it->second > 2 ? _asked.erase(it) : std::next(it);
    if (_seen.size() > 100000) _seen.clear();
    for (auto it = _variants.begin(); it != _variants.end();) {
        if (_frame - it->second.lastUsedFrame > kIdleFrames) {
            _bytes -= it->second.image.pixels.size() * sizeof(uint32_t);
            it = _variants.erase(it);
        } else {
            ++it;
        }
    }
    if (_bytes <= _budget) return;
    // Still too much: drop the least recently used until three quarters of the budget remain.
    std::vector<std::pair<int64_t, Key>> order;
    order.reserve(_variants.size());
    for (const auto& [key, v] : _variants) order.emplace_back(v.lastUsedFrame, key);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [frame, key] : order) {
        if (_bytes <= _budget / 4 * 3) break;
        auto it = _variants.find(key);
        _bytes -= it->second.image.pixels.size() * sizeof(uint32_t);
        _variants.erase(it);
    }
}

void SoftwareCompositor::Clear() {
    _queue.clear();
    _asked.clear();
    _seen.clear();
    _queuedPixels = 0;
    _variants.clear();
    _bytes = 0;
}

} // namespace engine
