#pragma once
// Draws pictures straight into a 32-bit pixel buffer (the software renderer's window surface),
// much faster than SDL's software blitters when pictures are scaled, turned, tinted and blended
// at once. A picture drawn at a given size and angle is resampled once (bilinear, several taps
// per pixel when shrinking) into a cached variant at exactly its screen size; every draw is then
// a 1:1 premultiplied-alpha blend of that variant with the tint applied on the fly, four pixels
// at a time. A turned picture keeps only its unturned variant and is turned as it is drawn (one
// bilinear sample a pixel), so a picture that keeps turning is not resampled at every new angle. Draws are queued and carried out on Flush (or before anything that needs the
// pixels); a very large batch is split into bands of rows drawn on several threads, each band in draw order (large variants are made on those threads too). Angles are rounded to steps of `AngleStepDegrees`; variants unused for a while are
// dropped, and the cache stays under a memory budget.
#include "engine/platform/SoftImage.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class SoftwareCompositor {
public:
    static constexpr float AngleStepDegrees = 2.0f;
    static constexpr int FlipHorizontal = 1;
    static constexpr int FlipVertical = 2;

    // Where drawing goes: 32-bit pixels, blue in the low byte, alpha (or padding) in the top byte.
    struct Target {
        uint32_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        int pitch = 0; // in pixels
    };

    // `threads`: how many threads draw a batch (-1 = up to 4, by the machine; 1 = only the caller).
    explicit SoftwareCompositor(size_t budgetBytes = size_t{96} << 20, int threads = -1);
    ~SoftwareCompositor();
    SoftwareCompositor(const SoftwareCompositor&) = delete;
    SoftwareCompositor& operator=(const SoftwareCompositor&) = delete;

    // Changing the target first draws what is queued for the old one.
    void SetTarget(const Target& target) {
        Flush();
        _target = target;
    }
    const Target& GetTarget() const { return _target; }
    bool HasTarget() const { return _target.pixels && _target.width > 0 && _target.height > 0; }

    // Draws the part `src` (texture pixels x, y, width, height; y down) of `image` stretched over
    // a `size` screen rectangle centred on `center`, turned clockwise by `angleDegrees`, mirrored
    // by `flip` (FlipHorizontal | FlipVertical, in the picture's own axes), with colour and alpha
    // multiplied by `tint` (straight 0..255), blended over what is there or added to it.
    // Unturned pictures land on whole pixels, so neighbouring pieces meet without seams.
    void Draw(const SoftImage& image, glm::vec4 src, glm::vec2 center, glm::vec2 size, float angleDegrees, int flip,
              glm::u8vec4 tint, bool additive);

    // The unturned picture `src` of `image` resampled to exactly w x h, from the variant cache
    // (made now when missing); valid until EndFrame.
    const SoftImage& SizedVariant(const SoftImage& image, glm::vec4 src, int w, int h) {
        return VariantFor(image, src, w, h, 0, 0);
    }

    // Draws everything queued; call before anyone else touches the target's pixels.
    void Flush();

    // Blends `image` 1:1 with its top-left corner at (x, y), clipped to the target (at once).
    void Blit(const SoftImage& image, int x, int y, glm::u8vec4 tint, bool additive);

    // Resamples `src` of `image` to a w x h picture turned by `step` angle steps and mirrored by
    // `flip`, into `out`; only the window (wx, wy, out.width, out.height) of the turned
    // picture's bounding box (see VariantSize) is made.
    static void Resample(const SoftImage& image, glm::vec4 src, int w, int h, int step, int flip, int wx, int wy,
                         SoftImage& out);
    // Bounding box of a w x h picture turned by `step` angle steps.
    static glm::ivec2 VariantSize(int w, int h, int step);
    // The size the variant of a picture drawn turned or at a changing `size` (screen pixels) is
    // made at: each side at the next step up of a ladder of sizes about 9 % apart (small sides
    // exactly), never smaller than the pixels it covers.
    static glm::ivec2 LadderSize(glm::vec2 size);
    // The angle step nearest to `angleDegrees`, in [0, 360 / AngleStepDegrees).
    static int AngleStep(float angleDegrees);

    // Once per frame (after the frame's draws): flushes, then drops variants idle for a while and keeps the cache under its budget.
    void EndFrame();
    void Clear();
    size_t VariantCount() const { return _variants.size(); }
    size_t VariantBytes() const { return _bytes; }
    int64_t VariantsMade() const { return _made; }

private:
    struct Key {
        uint64_t image;
        int32_t sx, sy, sw, sh; // source rectangle in 1/64 texture pixels
        int32_t w, h;
        int16_t step, flip;
        bool operator==(const Key& o) const {
            return image == o.image && sx == o.sx && sy == o.sy && sw == o.sw && sh == o.sh && w == o.w && h == o.h &&
                   step == o.step && flip == o.flip;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Variant {
        SoftImage image;
        int64_t lastUsedFrame = 0;
    };
    struct Command {
        const SoftImage* image;
        int x, y;
        glm::u8vec4 tint;
        bool additive;
        // A turned picture: `image` is its unturned variant, turned while it is drawn over the
        // box (x, y, boxW, boxH) about the box's centre by the angle of (cs, sn).
        // The variant may be a little larger than the picture is drawn (sizes come in steps, so
        // a picture that keeps growing or shrinking is not resampled in every frame): (sx, sy)
        // are variant pixels per screen pixel.
        bool turned = false;
        int boxW = 0, boxH = 0;
        float cs = 1.0f, sn = 0.0f;
        float sx = 1.0f, sy = 1.0f;
        // Unturned, only a little scaled (the ladder's steps): the nearest variant pixel is
        // taken, which is several times cheaper than blending four.
        bool nearest = false;
    };
    class BandWorkers;
    // Resample, with the rows of an unturned picture shared out among `bands` (when given).
    static void ResampleOn(BandWorkers* bands, const SoftImage& image, glm::vec4 src, int w, int h, int step, int flip,
                           int wx, int wy, SoftImage& out);
    static void BlitRows(const Target& target, const Command& c, int rowLo, int rowHi);
    static void BlitTurnedRows(const Target& target, const Command& c, int rowLo, int rowHi);
    const SoftImage& VariantFor(const SoftImage& image, glm::vec4 src, int w, int h, int step, int flip);
    // The unturned variant at exactly w x h, or none while the picture's size keeps changing.
    const SoftImage* ExactVariant(const SoftImage& image, glm::vec4 src, int w, int h, int flip);
    void Trim();

    Target _target;
    size_t _budget;
    size_t _bytes = 0;
    int64_t _frame = 0;
    int64_t _made = 0;
    std::unordered_map<Key, Variant, KeyHash> _variants;
    std::unordered_map<Key, int64_t, KeyHash> _asked; // exact sizes not made yet: the frame last asked
    std::unordered_set<Key, KeyHash> _seen;            // pictures drawn before (sizes 0)
    size_t _settledPixels = 0;                         // exact variants of settled sizes made this frame
    SoftImage _scratch; // for pictures too large to cache: only their visible part is made
    std::vector<Command> _queue;
    size_t _queuedPixels = 0;
    std::unique_ptr<BandWorkers> _workers;
};

} // namespace engine
