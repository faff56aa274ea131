// Arbitrary outlines and factors through stem-preserving scaling, digitized
// (stemadjust_scale) and cubic (stemadjust_be).  Bytes 0..15: x and y
// factor, x and y centre as raw floats (any value, NaN and infinities
// included); byte 16: mode selector (low two bits), method (next two), group
// mode (bit 4), keep flag (bit 5), zone flag (bit 6); then per point a
// selector byte (low two bits: type 12 to 15; bit 2: the point repeats its
// contour's start, closing it; bit 3: x and y follow as raw floats instead
// of signed 16-bit values) and the coordinates.  At most 300 points.
#include "outline/contour_directory.h"
#include "outline/point_types.h"
#include "stems/stem_adjust.h"
#include "stems/stem_state.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

float raw_float(const uint8_t *p)
{
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

int16_t raw_i16(const uint8_t *p)
{
    return (int16_t)(p[0] | (p[1] << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 17)
        return 0;
    const float sx = raw_float(data), sy = raw_float(data + 4), cx = raw_float(data + 8),
                cy = raw_float(data + 12);
    const uint8_t options = data[16];
    std::vector<int16_t> types;
    std::vector<float> xs, ys;
    size_t start = 0;
    for (size_t i = 17; i < size && types.size() < 300;) {
        const uint8_t s = data[i++];
        const size_t need = (s & 8) ? 8 : 4;
        if (i + need > size)
            break;
        int16_t t = (int16_t)(kStart + (s & 3));
        float x = (s & 8) ? raw_float(data + i) : raw_i16(data + i);
        float y = (s & 8) ? raw_float(data + i + 4) : raw_i16(data + i + 2);
        i += need;
        if (types.empty())
            t = kStart;
        if (t == kStart)
            start = types.size();
        else if ((s & 4) != 0) {
            x = xs[start];
            y = ys[start];
        }
        types.push_back(t);
        xs.push_back(x);
        ys.push_back(y);
    }
    const int32_t n = (int32_t)types.size();
    if (n == 0)
        return 0;
    int32_t contours = 0;
    for (int16_t t : types)
        contours += t == kStart;
    // Orientation and class of each contour from the layout of the bytes.
    std::vector<int32_t> orient(contours), classes(contours);
    for (int32_t c = 0; c < contours; ++c) {
        orient[c] = (int32_t)(data[(c * 7) % size] % 3) - 1;
        classes[c] = (int32_t)(data[(c * 11 + 3) % size] % 4) - 2;
    }

    // The digitized entry; the given outline is kept for the cubic one.
    std::vector<int16_t> t = types;
    std::vector<float> x = xs, y = ys;
    const int32_t selector = options & 3, method = (options >> 2) & 3;
    const int32_t keep = (options >> 5) & 1, zone_flag = (options >> 6) & 1;
    const int32_t height_count = (options & 0x10) ? -4 : 0;
    float heights[4] = {0, 500, 500, 700};
    float fx = sx, fy = sy, lsb = 50, rsb = 50, zone = 0, upm = 1000;
    int32_t status = -1;
    stemadjust_scale(&selector, t.data(), x.data(), y.data(), &n, &lsb, &rsb, orient.data(),
                     classes.data(), &fx, &fy, &zone, heights, &height_count, &cx, &cy, &keep,
                     &zone_flag, &method, &status, &upm);
    if (stem_engine_active())
        abort(); // every run gives the engine back
    if (std::memcmp(&fx, &sx, sizeof fx) != 0 || std::memcmp(&fy, &sy, sizeof fy) != 0)
        abort(); // the factors are restored
    for (int32_t i = 0; i < n; ++i)
        if (t[i] < kStart || t[i] > kTangent)
            abort();
    if (status == STEMADJ_ERR_FACTOR &&
        (std::memcmp(x.data(), xs.data(), n * sizeof(float)) != 0 ||
         std::memcmp(y.data(), ys.data(), n * sizeof(float)) != 0 || t != types))
        abort(); // a refusal changes nothing

    // The cubic entry on the same points with their directory.
    std::vector<int16_t> dir(6 * (size_t)contours + 2);
    const int32_t dir_room = (int32_t)dir.size();
    int32_t dir_status = 0;
    build_contour_directory(types.data(), xs.data(), ys.data(), &n, dir.data(), &dir_room,
                            &dir_status);
    if (dir_status != 0)
        return 0;
    const int32_t capacity = 2 * n + 16;
    t = types;
    x = xs;
    y = ys;
    t.resize(capacity);
    x.resize(capacity);
    y.resize(capacity);
    int32_t count = n;
    fx = sx;
    fy = sy;
    lsb = rsb = 50;
    stemadjust_be(&selector, dir.data(), t.data(), x.data(), y.data(), &count, &capacity, &lsb,
                  &rsb, &fx, &fy, &cx, &cy, &upm);
    if (stem_engine_active() || count < 0 || count > capacity)
        abort();
    return 0;
}
