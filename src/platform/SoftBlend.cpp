/*
 * Fills and blends rectangles of 32-bit pixels in memory, row by row, giving the same bytes
 * whichever instruction set does the work. A row goes through an AVX2 loop if the processor has
 * it, then an SSE2 loop, then plain code, each starting at the pixel where the one before stopped.
 * blendArgb mixes two pictures and divides by 256 with a shift, while fillArgb mixes in one colour
 * and divides by 255. A change to the arithmetic of one stage has to be made in the others too, or
 * pixels would differ within a row.
 */
#include "platform/SoftBlend.h"

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KAVIRA_BLEND_AVX2 1
#endif

namespace platform::softblend {
static_assert(std::endian::native == std::endian::little, "ARGB8888 pixels are read as B G R A bytes");

namespace {
// n / 255 rounded down, exact for every n = x * y with x, y in 0..255 (in 16 bits, so the
// loop below is vectorised).
inline uint16_t div255(uint16_t n) {
    // At the top of the range 65025 + 1 + 254 = 65280 still fits in 16 bits, and gives 255. Around
    // a step, 254 gives 255 >> 8 = 0 and 255 gives 256 >> 8 = 1.
    return static_cast<uint16_t>((n + 1 + (n >> 8)) >> 8);
}

inline uint32_t blendPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    // Both ends need their own exit because the shift divides by 256: at alpha 255 a channel of
    // 255 would come out as 65025 >> 8 = 254, and at alpha 0 the destination would darken
    // likewise.
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t inva = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        // With a = 128, a channel of 200 over 100 gives (25600 >> 8) + (12700 >> 8) = 100 + 49 =
        // 149. The sum stays at or below 254, so nothing carries into the next channel.
        out |= (((sc * a) >> 8) + ((dc * inva) >> 8)) << shift;
    }
    const uint32_t da = d >> 24;
    // Alpha 128 over an opaque pixel gives 127 + 126 = 253, not 255.
    return out | ((((255 * a) >> 8) + ((da * inva) >> 8)) << 24);
}

#if defined(KAVIRA_BLEND_AVX2)
// Sixteen-bit channels: (s * m >> 8) + (d * i >> 8).
__attribute__((target("avx2"), always_inline)) inline __m256i blendHalfAvx2(__m256i s, __m256i d, __m256i m,
                                                                            __m256i i) {
    // Products reach 65025, which needs all 16 bits unsigned, so the shift must be the logical
    // one; an arithmetic shift would read large products as negative.
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, m), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(d, i), 8));
}

// Eight pixels at a time where the processor has AVX2 (chosen at run time); the same sums.
__attribute__((target("avx2"))) int blendRowAvx2(const uint32_t* s, uint32_t* d, int w) {
    // Returns how many pixels were done, a multiple of eight; the caller finishes the row.
    const __m256i zero = _mm256_setzero_si256(), alphaByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i full = _mm256_set1_epi32(255), ones = _mm256_set1_epi32(-1);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m256i a = _mm256_srli_epi32(sp, 24);
        const __m256i isZero = _mm256_cmpeq_epi32(a, zero), isFull = _mm256_cmpeq_epi32(a, full);
        if (_mm256_movemask_epi8(isZero) == -1) continue;
        if (_mm256_movemask_epi8(isFull) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), sp);
            continue;
        }
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        const __m256i a3 =
            _mm256_or_si256(a, _mm256_or_si256(_mm256_slli_epi32(a, 8), _mm256_slli_epi32(a, 16)));
        // The source's alpha byte already holds a, so a multiplier of 255 there yields the 255 * a
        // of blendPixel.
        const __m256i mult = _mm256_or_si256(a3, alphaByte);
        // Flipping the bits of a byte gives 255 minus it: 0x80 (128) becomes 0x7F (127).
        const __m256i inv = _mm256_xor_si256(_mm256_or_si256(a3, _mm256_slli_epi32(a, 24)), ones);
        // unpack and pack work within each 128-bit lane, so the pixels come back in order.
        const __m256i lo = blendHalfAvx2(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero),
                                         _mm256_unpacklo_epi8(mult, zero), _mm256_unpacklo_epi8(inv, zero));
        const __m256i hi = blendHalfAvx2(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero),
                                         _mm256_unpackhi_epi8(mult, zero), _mm256_unpackhi_epi8(inv, zero));
        __m256i out = _mm256_packus_epi16(lo, hi);
        // In a mixed group the sums for alpha 0 and 255 are off by the rounding, so those pixels
        // are put back from the destination or the source, as blendPixel's early returns do.
        out = _mm256_blendv_epi8(out, dp, isZero);
        out = _mm256_blendv_epi8(out, sp, isFull);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), out);
    }
    return x;
}

// Fills eight pixels at a time: every byte c becomes c * inva / 255 + plus (per channel).
__attribute__((target("avx2"))) int fillRowAvx2(uint8_t* row, int w, uint16_t inva, const uint8_t add[4]) {
    const __m256i zero = _mm256_setzero_si256(), one = _mm256_set1_epi16(1);
    const __m256i inv = _mm256_set1_epi16(static_cast<short>(inva));
    const __m256i plus = _mm256_setr_epi16(add[0], add[1], add[2], add[3], add[0], add[1], add[2], add[3],
                                           add[0], add[1], add[2], add[3], add[0], add[1], add[2], add[3]);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        auto* p = reinterpret_cast<__m256i*>(row + static_cast<ptrdiff_t>(x) * 4);
        const __m256i v = _mm256_loadu_si256(p);
        const __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(v, zero), inv);
        const __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(v, zero), inv);
        // div255 written out in 16-bit lanes, then the premultiplied colour added.
        const __m256i l = _mm256_add_epi16(
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, one), _mm256_srli_epi16(lo, 8)), 8),
            plus);
        const __m256i h = _mm256_add_epi16(
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, one), _mm256_srli_epi16(hi, 8)), 8),
            plus);
        // The scaled channel is at most inva and plus at most 255 - inva, so no sum passes 255 and
        // the saturating pack alters nothing.
        _mm256_storeu_si256(p, _mm256_packus_epi16(l, h));
    }
    return x;
}

// Set during static initialisation; a blend that ran earlier would see false and take the SSE2
// path, with the same result.
const bool hasAvx2 = __builtin_cpu_supports("avx2");
#endif

// With AVX2, a row of 15 pixels is done as 8, then 4, then 3 single ones.
void blendRow(const uint32_t* s, uint32_t* d, int w) {
    int x = 0;
#if defined(KAVIRA_BLEND_AVX2)
    if (hasAvx2) x = blendRowAvx2(s, d, w);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i full = _mm_set1_epi32(255);
    for (; x + 4 <= w; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i a = _mm_srli_epi32(sp, 24);
        const __m128i isZero = _mm_cmpeq_epi32(a, zero), isFull = _mm_cmpeq_epi32(a, full);
        if (_mm_movemask_epi8(isZero) == 0xFFFF) continue;
        if (_mm_movemask_epi8(isFull) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sp);
            continue;
        }
        // a in the three colour bytes and 255 in the alpha byte; 255 - a in every byte.
        const __m128i a3 = _mm_or_si128(a, _mm_or_si128(_mm_slli_epi32(a, 8), _mm_slli_epi32(a, 16)));
        const __m128i mult = _mm_or_si128(a3, alphaByte);
        const __m128i inv = _mm_xor_si128(_mm_or_si128(a3, _mm_slli_epi32(a, 24)), _mm_set1_epi32(-1));
        auto half = [&](__m128i sv, __m128i dv, __m128i mv, __m128i iv) {
            const __m128i sm = _mm_srli_epi16(_mm_mullo_epi16(sv, mv), 8);
            const __m128i dm = _mm_srli_epi16(_mm_mullo_epi16(dv, iv), 8);
            return _mm_add_epi16(sm, dm);
        };
        const __m128i lo = half(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero),
                                _mm_unpacklo_epi8(mult, zero), _mm_unpacklo_epi8(inv, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero),
                                _mm_unpackhi_epi8(mult, zero), _mm_unpackhi_epi8(inv, zero));
        __m128i out = _mm_packus_epi16(lo, hi);
        // SSE2 has no byte blend instruction, so the masks select by and, andnot and or: all ones
        // takes the original pixel, zero keeps the sum.
        out = _mm_or_si128(_mm_and_si128(isZero, dp), _mm_andnot_si128(isZero, out));
        out = _mm_or_si128(_mm_and_si128(isFull, sp), _mm_andnot_si128(isFull, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
    }
#endif
    for (; x < w; ++x) d[x] = blendPixel(s[x], d[x]);
}
}  // namespace

// Alpha 0 leaves the bytes as they were, since c * 255 / 255 is c, and alpha 255 writes the plain
// colour, since inva is 0; neither needs a branch.
void fillArgb(uint8_t* pixels, int pitch, int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (!pixels || w <= 0 || h <= 0) return;
    const uint16_t inva = static_cast<uint16_t>(255 - a);
    // The colour premultiplied by its alpha, in the byte order of ARGB8888 in memory (B G R A).
    const uint8_t add[4] = {static_cast<uint8_t>(div255(static_cast<uint16_t>(b * a))),
                            static_cast<uint8_t>(div255(static_cast<uint16_t>(g * a))),
                            static_cast<uint8_t>(div255(static_cast<uint16_t>(r * a))), a};
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i inv = _mm_set1_epi16(static_cast<short>(inva));
    const __m128i plus = _mm_setr_epi16(add[0], add[1], add[2], add[3], add[0], add[1], add[2], add[3]);
    auto half = [&](__m128i v) {
        const __m128i n = _mm_mullo_epi16(v, inv);
        return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(n, one), _mm_srli_epi16(n, 8)), 8),
                             plus);
    };
#endif
    for (int y = 0; y < h; ++y) {
        // The pitch counts bytes and may exceed w * 4; the padding after a row's last pixel is not
        // touched.
        uint8_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
        int x = 0;
#if defined(KAVIRA_BLEND_AVX2)
        if (hasAvx2) x = fillRowAvx2(row, w, inva, add);
#endif
#if defined(__SSE2__)
        for (; x + 4 <= w; x += 4) {
            auto* p = reinterpret_cast<__m128i*>(row + static_cast<ptrdiff_t>(x) * 4);
            const __m128i v = _mm_loadu_si128(p);
            _mm_storeu_si128(
                p, _mm_packus_epi16(half(_mm_unpacklo_epi8(v, zero)), half(_mm_unpackhi_epi8(v, zero))));
        }
#endif
        for (; x < w; ++x)
            for (int k = 0; k < 4; ++k) {
                uint8_t& c = row[static_cast<ptrdiff_t>(x) * 4 + k];
                // Red 200 at alpha 128 has add = 25600 / 255 = 100; over a red of 100 the result
                // is 12700 / 255 + 100 = 49 + 100 = 149.
                c = static_cast<uint8_t>(div255(static_cast<uint16_t>(c * inva)) + add[k]);
            }
    }
}

void blendArgb(const uint8_t* src, int srcPitch, uint8_t* dst, int dstPitch, int w, int h) {
    if (!src || !dst || w <= 0 || h <= 0) return;
    for (int y = 0; y < h; ++y) {
        const uint8_t* sr = src + static_cast<ptrdiff_t>(y) * srcPitch;
        uint8_t* dr = dst + static_cast<ptrdiff_t>(y) * dstPitch;
        blendRow(reinterpret_cast<const uint32_t*>(sr), reinterpret_cast<uint32_t*>(dr), w);
    }
}

}  // namespace platform::softblend
