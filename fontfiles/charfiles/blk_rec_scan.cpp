// Record writer for scanned characters: rows of run boundaries coded as a
// byte stream of differences with row repeats.
#include "fontfiles/charfiles/blk_records.h"

#include "fontfiles/charfiles/blk_cmd.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Codes the rows of a scanned character as bytes and back. A row is a list of column numbers
// closed by ROW_END; its coded form is the differences between columns, an optional repeat count
// for identical rows that follow, and a zero. Packing first checks the row table with scan_rows
// and then feeds ByteSink; unpacking draws values from ByteSource and rebuilds rows and table
// through ScanSink. Values below 128 take one byte and those below 16384 two, and both directions
// must agree on these limits.
enum { ROW_END = 32000, ONE_BYTE = 128, TWO_BYTES = 16384 };

const char *const kPacking[] = {"WRITE", "NEW", "write", "new", "WWRF", "wwrf", "app", "APP"};

bool packs(const char *cmd, int32_t len)
{
    for (const char *w : kPacking)
        if (blk_command_is(cmd, len, w))
            return true;
    return false;
}

struct Row {
    int64_t first;  // 0-based index of the row's first scan word
    int64_t end;    // index of its end mark
};

// Rows of the scan arrays, each ended by its mark inside the words used.
bool scan_rows(const int16_t *words, int32_t word_cap, const int32_t *table, int32_t table_cap,
               std::vector<Row> *rows)
{
    if (table_cap < 2)
        return false;
    const int64_t W = table[0], R = table[1];
    if (W < 0 || W > word_cap || R < 0 || R > table_cap - 2)
        return false;
    rows->clear();
    for (int64_t r = 0; r < R; ++r) {
        // Row starts in the table count from 1, behind the two leading counts of words and rows.
        int64_t s = (int64_t)table[2 + r] - 1, e = s;
        if (s < 0 || s >= W)
            return false;
        while (e < W && words[e] != ROW_END)
            ++e;
        if (e == W)
            return false;
        rows->push_back(Row{s, e});
    }
    return true;
}

bool same_row(const int16_t *words, const Row &a, const Row &b)
{
    // Lengths are compared first, so memcmp stays inside both rows; two empty rows count as equal.
    return a.end - a.first == b.end - b.first &&
           std::memcmp(words + a.first, words + b.first, 2 * (size_t)(a.end - a.first)) == 0;
}

struct ByteSink {
    int16_t *work;
    int64_t cap;
    int64_t bytes = 0;

    int32_t put_byte(int32_t b)
    {
        int64_t word = 2 + bytes / 2;
        if (word >= cap)
            return BLK_FULL;
        // The first byte of a word is the high one, and writing it clears the low half. A stream
        // with an odd number of bytes thus ends in a zero fill byte.
        if (bytes % 2 == 0)
            work[word] = (int16_t)(uint16_t)(b << 8);
        else
            work[word] = (int16_t)(uint16_t)(((uint16_t)work[word] & 0xff00) | b);
        ++bytes;
        return 0;
    }
    int32_t put(int64_t v)
    {
        if (v < 0)
            return BLK_READ_FAILED;
        if (v >= TWO_BYTES)
            return BLK_SCALED_SCAN;
        if (v < ONE_BYTE)
            return put_byte((int32_t)v);
        // The high bit of the first byte announces a second: 300 becomes 130 and 44, read back as
        // 2 * 128 + 44.
        int32_t st = put_byte((int32_t)(ONE_BYTE + v / ONE_BYTE));
        return st ? st : put_byte((int32_t)(v % ONE_BYTE));
    }
};

int32_t pack(bool repeats, int16_t *work, int32_t work_cap, float *hv, int16_t *dir,
             int32_t dir_cap, const int16_t *words, int32_t word_cap, const int32_t *table,
             int32_t table_cap, int32_t head)
{
    const float *V = hv + (int32_t)hv[RWS_H_SLOT2] - 1;
    for (int k = BLK_V_METRICS_FIRST; k <= BLK_V_YMAX; ++k)
        if (std::fabs((double)V[k]) > 32767)
            return BLK_SCALED_SCAN;
    std::vector<Row> rows;
    if (!scan_rows(words, word_cap, table, table_cap, &rows))
        return BLK_READ_FAILED;
    if (dir_cap < 2 || work_cap < 2)
        return BLK_FULL;
    ByteSink out{work, work_cap};
    for (size_t r = 0; r < rows.size();) {
        const Row &row = rows[r];
        int64_t m = 0;
        while (repeats && r + 1 + m < rows.size() && same_row(words, row, rows[r + 1 + m]))
            ++m;
        int32_t st = 0;
        // Columns count from 1, so a row starting in column 1 begins with difference 0. That is
        // allowed only in first place; from the second value on a zero ends the row, so columns
        // have to rise.
        int64_t prev = 1;
        for (int64_t i = row.first; i < row.end && !st; ++i) {
            st = out.put(words[i] - prev);
            prev = words[i];
        }
        const bool empty = row.end == row.first;
        // An empty row writes its repeat count even when that is 0, giving the bytes 0, 0. Unpack
        // reads two values before it looks for an end, so a row can never be a single zero.
        if (!st && (m > 0 || empty))
            st = out.put(m);
        if (!st)
            st = out.put(0);
        if (st)
            return st;
        r += 1 + (size_t)m;
    }
    // Two length words plus the bytes in pairs, rounded up: 5 bytes make 5 words.
    const int64_t pl = 2 + (out.bytes + 1) / 2;
    blk_split((int32_t)pl, work);
    blk_split(2, dir);
    blk_split((int32_t)(pl + head + 2), &hv[RWS_H_SLOT0], &hv[RWS_H_SLOT1]);
    return 0;
}

struct ByteSource {
    const int16_t *work;
    int64_t bytes;
    int64_t pos = 0;

    int32_t byte(int64_t i) const
    {
        uint16_t w = (uint16_t)work[2 + i / 2];
        return i % 2 == 0 ? w >> 8 : w & 0xff;
    }
    // The next value, or -1 when the stream is used up or cut in a value.
    int64_t next()
    {
        if (pos >= bytes)
            return -1;
        int32_t b = byte(pos++);
        if (b < ONE_BYTE)
            return b;
        if (pos >= bytes)
            return -1;
        return (int64_t)(b - ONE_BYTE) * ONE_BYTE + byte(pos++);
    }
};

struct ScanSink {
    int16_t *words;
    int64_t word_cap;
    int32_t *table;
    int64_t table_cap;
    int64_t W = 0, R = 0;

    int32_t open_row()
    {
        if (2 + R >= table_cap)
            return BLK_FULL;
        table[2 + R++] = (int32_t)(W + 1);
        return 0;
    }
    int32_t word(int64_t v)
    {
        if (W >= word_cap)
            return BLK_FULL;
        words[W++] = (int16_t)v;
        return 0;
    }
    // Copies of the row that starts at word `from`, each a row of its own.
    int32_t repeat(int64_t from, int64_t times)
    {
        // Taken before copying, since each word written moves W. It includes the end mark, so the
        // copies are closed rows as well.
        const int64_t len = W - from;
        for (int64_t t = 0; t < times; ++t) {
            int32_t st = open_row();
            for (int64_t i = 0; i < len && !st; ++i)
                st = word(words[from + i]);
            if (st)
                return st;
        }
        return 0;
    }
};

int32_t unpack(const int16_t *work, int32_t work_cap, const float *hv, int16_t *words,
               int32_t word_cap, int32_t *table, int32_t table_cap)
{
    const float *V = hv + (int32_t)hv[RWS_H_SLOT2] - 1;
    // Scans are stored unscaled, so a record with a scale of 2 or more cannot be expanded here.
    if (V[BLK_V_SCALE] >= 2)
        return BLK_SCALED_SCAN;
    const int64_t pl = work_cap >= 2 ? blk_joined(work) : 0;
    if (pl < 2 || pl > work_cap)
        return BLK_READ_FAILED;
    if (table_cap < 2)
        return BLK_FULL;
    ByteSource in{work, 2 * (pl - 2)};
    ScanSink out{words, word_cap, table, table_cap};
    // A lone last byte is the fill of a half-used word: no row is that short.
    while (in.pos + 1 < in.bytes) {
        const int64_t from = out.W;
        int64_t v1 = in.next(), v2 = in.next();
        if (v1 < 0 || v2 < 0)
            return BLK_READ_FAILED;
        int32_t st = out.open_row();
        // A zero in second place is the form of an empty row, and the first value is then its
        // repeat count.
        if (!st && v2 == 0) {
            st = out.word(ROW_END);
            if (!st)
                st = out.repeat(from, v1);
            if (st)
                return st;
            continue;
        }
        int64_t column = 1 + v1, values = 2;
        std::vector<int64_t> cols{column};
        column += v2;
        cols.push_back(column);
        for (int64_t v; (v = in.next()) != 0;) {
            if (v < 0)
                return BLK_READ_FAILED;
            column += v;
            cols.push_back(column);
            ++values;
        }
        int64_t times = 0;
        if (values % 2) {
            // Boundaries come in pairs, so an odd number of values means the last is a repeat
            // count that was added to the column like the rest. Bytes 4, 4, 2, 0 give columns 5,
            // 9, 11: the row is 5, 9 and 11 - 9 = 2 copies follow.
            times = cols.back() - cols[cols.size() - 2];
            cols.pop_back();
        }
        for (int64_t c : cols) {
            if (st)
                break;
            // 32000 is the end mark itself, so a column must stay below it or the row would close
            // early.
            if (c >= ROW_END)
                return BLK_READ_FAILED;
            st = out.word(c);
        }
        if (!st)
            st = out.word(ROW_END);
        if (!st)
            st = out.repeat(from, times);
        if (st)
            return st;
    }
    // The counts are entered only after the whole stream has been decoded; after a failure
    // rwsrec_sc sets both to 0, so partial rows are not counted.
    table[0] = (int32_t)out.W;
    table[1] = (int32_t)out.R;
    return 0;
}

}  // namespace

void rwsrec_sc(const char *cmd, int16_t *work, const int32_t *work_cap, float *hv, int16_t *dir,
               const int32_t *dir_cap, int16_t *words, const int32_t *word_cap, int32_t *table,
               const int32_t *table_cap, int32_t *status, int32_t len)
{
    int32_t st = BLK_FULL;
    if (work && work_cap && hv && dir && dir_cap && words && word_cap && table && table_cap) {
        const int32_t head = blk_record_head(hv);
        if (!head) {
            st = BLK_READ_FAILED;
        } else if (packs(cmd, len)) {
            // These two words pack like the others but write each row separately, without looking
            // for identical neighbours.
            const bool repeats = !blk_command_is(cmd, len, "WWRF", "wwrf");
            st = pack(repeats, work, *work_cap, hv, dir, *dir_cap, words, *word_cap, table,
                      *table_cap, head);
        } else {
            st = unpack(work, *work_cap, hv, words, *word_cap, table, *table_cap);
            if (st && *table_cap >= 2)
                table[0] = table[1] = 0;
        }
    }
    if (status)
        *status = st;
}
