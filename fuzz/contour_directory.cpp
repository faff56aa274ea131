// Arbitrary point lists through the contour directory and the contour walks
// that readers of decoded fonts run over them.  Byte 0: directory capacity in
// contours; then 3 bytes per point: type selector (bit 7: copy the current
// contour's start, which closes it), x, y as signed bytes.
#include "outline/contour_directory.h"
#include "outline/outline_geometry.h"
#include "outline/point_arrays.h"
#include "outline/point_types.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int32_t capacity = 2 + 6 * (data[0] % 64);
    static const int16_t kinds[8] = {kStart, kCorner, kCurve,  kTangent,
                                     -1,     kStart,  kCorner, kCurve};
    std::vector<int16_t> types;
    std::vector<float> xs, ys;
    size_t start = 0;
    for (size_t i = 1; i + 3 <= size && types.size() < 4000; i += 3) {
        const int16_t t = kinds[data[i] & 7];
        float x = static_cast<int8_t>(data[i + 1]), y = static_cast<int8_t>(data[i + 2]);
        if (t == kStart) {
            start = types.size();
        } else if ((data[i] & 0x80) && !types.empty()) {
            x = xs[start];
            y = ys[start];
        }
        types.push_back(t);
        xs.push_back(x);
        ys.push_back(y);
    }
    int32_t n = static_cast<int32_t>(types.size());
    const bool leading = n > 0 && types[0] != kStart;
    // Two spare points: joint_angle may look two points past a joint.
    types.resize(types.size() + 2, kCorner);
    xs.resize(xs.size() + 2, 0.0f);
    ys.resize(ys.size() + 2, 0.0f);

    std::vector<int16_t> dir(static_cast<size_t>(capacity));
    int32_t cap = capacity, status = 0;
    build_contour_directory(types.data(), xs.data(), ys.data(), &n, dir.data(), &cap, &status);
    if (status != 0)
        return 0;
    int32_t count = 0, last_point = 0;
    count_contours(dir.data(), &count, &last_point);
    if (count < 0 || last_point > n)
        abort();
    for (int32_t k = 1; k <= count; ++k) {
        int32_t o, cls, first, last, st;
        vq4poi(dir.data(), &k, &o, &cls, &first, &last, &st);
        if (st != 0 || first < 1 || last > n || first > last || o < -1 || o > 1 || cls < 0 ||
            cls >= count)
            abort();
        // Walk the contour both ways as the comparison does.
        for (int32_t dirn : {1, -1}) {
            int32_t p = first;
            for (int32_t steps = 0; steps <= last - first; ++steps) {
                int32_t next;
                nextind_ref(&first, &last, &dirn, &p, &next);
                if (next < first || next > last)
                    abort();
                p = next;
            }
        }
        for (int32_t p = first; p < last; ++p) {
            const int32_t a = p == first ? last : p;
            float angle;
            joint_angle(types.data(), xs.data(), ys.data(), &a, &p, &angle);
            if (!(angle >= 0.0f && angle <= 3.1416f))
                abort();
        }
        contour_rotate_corner(&first, &last, types.data(), xs.data(), ys.data());
        contour_rotate_start(&first, &last, types.data(), xs.data(), ys.data());
        float orientation;
        range_orientation(types.data(), xs.data(), ys.data(), &first, &last, &orientation, &st);
    }
    // Rotations keep the contour layout: the directory rebuilds alike.  (Points
    // ahead of the first start are read as part of contour 1, so a list with
    // such points may legitimately change.)
    if (leading)
        return 0;
    std::vector<int16_t> again(static_cast<size_t>(capacity));
    build_contour_directory(types.data(), xs.data(), ys.data(), &n, again.data(), &cap, &status);
    if (status != 0)
        abort();
    for (int32_t k = 1; k <= count; ++k)
        if (again[static_cast<size_t>(6 * k + 1)] != dir[static_cast<size_t>(6 * k + 1)])
            abort();
    return 0;
}
