#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace divuzez::heatmap_blend {

// Source-over for premultiplied ARGB32 pixels with QPainter's rounding:
// src + dst * (255 - alpha(src)) / 255, each channel of dst scaled as
// (v + (v >> 8) + 0x80) >> 8 with v = channel * (255 - alpha). A zero source
// leaves dst unchanged and a zero dst gives src, as the painter does.
inline uint32_t over(uint32_t dst, uint32_t src) {
    const uint32_t a = 255 - (src >> 24);
    uint32_t rb = (dst & 0xff00ff) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    uint32_t ag = ((dst >> 8) & 0xff00ff) * a;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return src + (ag | rb);
}

// The same on four pixels at once, each channel in a 16-bit lane: a
// channel times a factor is at most 65,025 and the rounding sum at most
// 65,407, so no lane overflows and the result is the scalar one to the bit.
using Pixels4 = uint32_t __attribute__((vector_size(16)));
using Lanes8 = uint16_t __attribute__((vector_size(16)));

inline Pixels4 over(Pixels4 dst, Pixels4 src) {
    const Pixels4 a = 255 - (src >> 24);
    const auto factor = reinterpret_cast<Lanes8>(a | (a << 16));
    Lanes8 rb = reinterpret_cast<Lanes8>(dst & 0xff00ff) * factor;
    rb = (rb + (rb >> 8) + 0x80) >> 8;
    Lanes8 ag = reinterpret_cast<Lanes8>((dst >> 8) & 0xff00ff) * factor;
    ag = (ag + (ag >> 8) + 0x80) >> 8;
    return src + (reinterpret_cast<Pixels4>(rb) | (reinterpret_cast<Pixels4>(ag) << 8));
}

// out[i] = over(dst[i], src[i]) for i < count; out may be dst.
inline void over(uint32_t* out, const uint32_t* dst, const uint32_t* src, size_t count) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Pixels4 d;
        Pixels4 s;
        std::memcpy(&d, dst + i, sizeof d);
        std::memcpy(&s, src + i, sizeof s);
        const Pixels4 r = over(d, s);
        std::memcpy(out + i, &r, sizeof r);
    }
    for (; i < count; ++i)
        out[i] = over(dst[i], src[i]);
}

} // namespace divuzez::heatmap_blend
