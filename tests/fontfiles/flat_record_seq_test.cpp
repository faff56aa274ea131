// Flat character records back to back in one buffer.
#include "fontfiles/charfiles/flat_record_seq.h"
#include "outline/rws_char.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The character's code becomes the record's reference. Points lie at (0, 0), (10, 5), (20, 10) and
// so on, the first of type 12 and the rest 13, so points must be at least 1.
std::vector<uint8_t> record_of(int32_t reference, int points)
{
    rws_char *c = rws_char_new();
    std::vector<int16_t> types(points, 13);
    std::vector<float> xs(points), ys(points);
    types[0] = 12;
    for (int i = 0; i < points; ++i) {
        xs[i] = (float)(10 * i);
        ys[i] = (float)(5 * i);
    }
    EXPECT_EQ(rws_char_set_points(c, points, types.data(), xs.data(), ys.data()), 0);
    rws_char_set_code_metrics(c, reference, 500, 10);
    rws_record_size_t size = 0;
    // With a null buffer the call just reports the size needed; the second call fills a buffer of
    // exactly that size.
    EXPECT_EQ(rws_char_to_record(c, 1, nullptr, &size), 0);
    std::vector<uint8_t> buf((size_t)size);
    EXPECT_EQ(rws_char_to_record(c, 1, buf.data(), &size), 0);
    rws_char_delete(&c);
    return buf;
}

// Joins the records without gaps, so each one starts where the one before it ends.
std::vector<uint8_t> sequence(const std::vector<std::pair<int32_t, int>> &records)
{
    std::vector<uint8_t> all;
    for (auto r : records) {
        std::vector<uint8_t> one = record_of(r.first, r.second);
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

TEST(FlatRecordSeq, CountsAndFindsByPositionAndReference)
{
    // Reference 7 occurs twice: position 2 reads back as 7, but a search for 7 gives position 0,
    // the first match.
    const std::vector<uint8_t> buf = sequence({{7, 3}, {3, 5}, {7, 4}});
    const rws_record_size_t n = buf.size();
    EXPECT_EQ(FlatRecordCount(buf.data(), n), 3);
    struct Case {
        int32_t position;
        int32_t reference;
    };
    const Case at[] = {{0, 7}, {1, 3}, {2, 7}, {3, -1}, {-1, -1}};
    for (const Case &c : at)
        EXPECT_EQ(FlatRecordReferenceAt(c.position, buf.data(), n), c.reference) << c.position;
    const Case of[] = {{0, 7}, {1, 3}, {-1, 5}, {-1, -2}};
    for (const Case &c : of)
        EXPECT_EQ(FlatRecordPositionOf(c.reference, buf.data(), n), c.position) << c.reference;

    // A buffer whose last record is cut short counts the whole ones only.
    EXPECT_EQ(FlatRecordCount(buf.data(), n - 1), 2);
    EXPECT_EQ(FlatRecordReferenceAt(2, buf.data(), n - 1), -1);
    EXPECT_EQ(FlatRecordCount(buf.data(), 0), 0);
}

TEST(FlatRecordSeq, SeekDescribesTheRecordFoundOrClearsTheOutputs)
{
    const std::vector<uint8_t> buf = sequence({{7, 3}, {3, 5}});
    // The same inputs give the same length, so this is also the offset of the second record.
    const size_t first = record_of(7, 3).size();
    int32_t key = 3;
    const void *p = buf.data();
    rws_record_size_t size = buf.size();
    ASSERT_EQ(FlatRecordSeek(FLAT_BY_REFERENCE, &key, &p, &size), 0);
    // All three arguments are outputs too: key turns from reference 3 into position 1, p moves to
    // the record and size shrinks by the bytes skipped.
    EXPECT_EQ(key, 1);
    EXPECT_EQ(p, buf.data() + first);
    EXPECT_EQ(size, buf.size() - first);

    // The seek above changed key, p and size, so they have to be set again before the next one.
    key = 9;
    p = buf.data();
    size = buf.size();
    EXPECT_EQ(FlatRecordSeek(FLAT_BY_REFERENCE, &key, &p, &size), RWS_BAD_RECORD);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(size, 0u);
    // Another mode, or a negative reference, does nothing.
    for (int32_t mode : {2, (int)FLAT_BY_REFERENCE}) {
        key = -4;
        p = buf.data();
        size = buf.size();
        // A return of 0 alone does not prove that a record was found; here key and p simply stay
        // as they were.
        EXPECT_EQ(FlatRecordSeek(mode, &key, &p, &size), 0);
        EXPECT_EQ(p, buf.data());
        EXPECT_EQ(key, -4);
    }
    EXPECT_EQ(FlatRecordSeek(0, nullptr, &p, &size), RWS_BAD_RECORD);
    EXPECT_EQ(FlatRecordSeek(0, &key, nullptr, &size), RWS_BAD_RECORD);
    EXPECT_EQ(FlatRecordSeek(0, &key, &p, nullptr), RWS_BAD_RECORD);
}

TEST(FlatRecordSeq, UnpacksAndInspectsTheRecordFound)
{
    const std::vector<uint8_t> buf = sequence({{7, 3}, {3, 5}});
    const size_t first = record_of(7, 3).size();
    rws_char *c = rws_char_new();
    rws_record_size_t size = buf.size();
    ASSERT_EQ(FlatRecordUnpackAt(c, FLAT_BY_REFERENCE, 3, buf.data(), &size), 0);
    // On return size counts from the start of the buffer to the end of the record read. This
    // record is the last, so that is the whole buffer.
    EXPECT_EQ(size, buf.size());
    EXPECT_EQ(rws_char_get_code(c), 3);
    EXPECT_EQ(rws_char_get_point_count(c), 5);

    int32_t count = 0, reference = 0;
    double width = 0;
    size = buf.size();
    // Outputs that are not wanted may be null. Position 1 is the second record, the one with
    // reference 3.
    ASSERT_EQ(FlatRecordInfoAt(&count, nullptr, &reference, nullptr, &width, nullptr, nullptr,
                               nullptr, FLAT_BY_POSITION, 1, buf.data(), &size),
              0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(reference, 3);
    EXPECT_EQ(width, 500);
    // Measured from the buffer start again: the first record plus 52 or 56 bytes, depending on the
    // record layout.
    EXPECT_EQ(size, first + ((int)RWS_RECORD_LAYOUT == (int)RWS_LAYOUT32 ? 52 : 56));

    // Position 5 is past the two records; the failure also sets size to 0.
    size = buf.size();
    EXPECT_EQ(FlatRecordUnpackAt(c, FLAT_BY_POSITION, 5, buf.data(), &size), RWS_BAD_RECORD);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(FlatRecordUnpackAt(c, 0, 0, nullptr, &size), RWS_BAD_RECORD);
    // Null is fine for the outputs but not for the size.
    EXPECT_EQ(FlatRecordInfoAt(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, 0, 0, buf.data(), nullptr),
              RWS_BAD_RECORD);
    rws_char_delete(&c);
}

}  // namespace
