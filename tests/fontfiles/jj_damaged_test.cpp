// Damaged JJ files: truncated tables, lying counts and lengths.  Each gives
// a status at open or when its first character is read, never a read
// outside the file's data (the suite runs under the sanitizers).
#include "jj_test_support.h"

#include "fontfiles/charfiles/jj_pelion.h"

#include <functional>

using namespace jjtest;

namespace {

// Byte positions counted from the start of an intact file, so that a mutation can hit one exact
// field.
struct Places {
    uint32_t fohd, vqdr, vqdt, fort_entry;
    uint32_t ch;                       // character 1's data
    uint32_t contours, points, records;  // its parts
};

// Follows the layout from length to length, so the bytes must be an intact file. An index entry is
// 12 bytes (number, offset, length) and its offset counts from the start of VQDT. The character's
// header takes 28 bytes, and the contour and point parts each open with a length word that counts
// itself: with ch at 1000 and a contour part of 40 bytes, contours is 1028 and points is 1068.
Places places_of(const std::vector<uint8_t> &b)
{
    Places p{};
    uint32_t len = 0;
    size_t e = 0;
    find_table(b, "FOHD", &p.fohd, &len);
    find_table(b, "VQDR", &p.vqdr, &len);
    find_table(b, "VQDT", &p.vqdt, &len);
    uint32_t o = 0;
    find_table(b, "FORT", &o, &len, &e);
    // This is the position of FORT's directory entry, not of the table: the mutation that uses it
    // changes the length stored 8 bytes into the entry.
    p.fort_entry = (uint32_t)e;
    // Entry 0 holds character 1 (written first).
    p.ch = p.vqdt + le32(b, p.vqdr + 4);
    p.contours = p.ch + 28;
    p.points = p.contours + le32(b, p.contours);
    p.records = p.points + le32(b, p.points);
    return p;
}

// Statuses of reading character 1 through the record routine and through
// the Pelion reader of an open file.
void read_first(JJFile *f, int32_t *record_status, int32_t *pelion_status)
{
    uint32_t num = 1;
    *record_status = JJCharRecordOp(JJ_REC_READ, f, &f->work, &num);
    // dcap must not exceed the size of dir, nor pcap the sizes of types, x and y, because the
    // reader is told its room only through them.
    std::vector<float> hv(100), x(4000), y(4000);
    std::vector<int16_t> dir(2000), types(4000);
    int32_t op = 1, n = 1, dcap = 2000, pcap = 4000;
    *pelion_status = -1;
    // The status is preset to -1, so a reader that leaves it untouched cannot pass for a success.
    rwbjjc(&op, &f, &n, hv.data(), dir.data(), &dcap, types.data(), x.data(), y.data(), &pcap,
           pelion_status);
}

// Every character of the file is read in both ways; none may fault.
void read_all_chars(JJFile *f)
{
    // Zero lies below the first character, so the walk begins with the lowest stored number. The
    // guard ends it after 100 steps should a damaged index keep it going.
    uint32_t num = 0;
    JJIndexEntry e;
    for (int guard = 0; guard < 100 && !JJNextChar(f, &num, &e); ++guard) {
        // The record routine takes the number by pointer, so it gets a copy and the walk goes on
        // from num itself.
        uint32_t n = num;
        JJCharRecordOp(JJ_REC_READ, f, &f->work, &n);
        std::vector<float> hv(100), x(4000), y(4000);
        std::vector<int16_t> dir(2000), types(4000);
        int32_t op = 1, pn = (int32_t)num, dcap = 2000, pcap = 4000, st = 0;
        rwbjjc(&op, &f, &pn, hv.data(), dir.data(), &dcap, types.data(), x.data(), y.data(),
               &pcap, &st);
    }
}

// Marks a Damage row whose Pelion status is the one given in read_status; rows name their own only
// where the two readers differ.
const int32_t kSameAsRead = -2;

using Mutation = std::function<void(std::vector<uint8_t> &, const Places &)>;

// One row of the damage table. The mutation gets a copy of the good file together with the places
// found in the undamaged bytes. If open_status is not 0 there is no file to read from, and the
// read statuses are not compared.
struct Damage {
    const char *name;
    Mutation mutate;
    int32_t open_status;  // read-only open
    int32_t read_status;  // character 1 through the record routine
    int32_t pelion_status = kSameAsRead;  // the Pelion reader leaves records alone
};

class JJDamaged : public JJTest {};

TEST_F(JJDamaged, DamagedFilesGiveStatuses)
{
    std::string good_path = path("good.jj");
    write_sample_file(good_path, 3);
    const std::vector<uint8_t> good = read_all(good_path);
    // More than 400 bytes make the fixed cuts at 60 and 200 real truncations, well apart from the
    // one 10 bytes before the end.
    ASSERT_GT(good.size(), 400u);
    const size_t size = good.size();

    const Damage damages[] = {
        {"intact", [](std::vector<uint8_t> &, const Places &) {}, 0, 0},
        {"truncated in the directory", [](std::vector<uint8_t> &b, const Places &) { b.resize(60); },
         JJ_SHORT_READ, 0},
        {"truncated in FOHD", [](std::vector<uint8_t> &b, const Places &) { b.resize(200); },
         JJ_BAD_DIRECTORY, 0},
        {"truncated in the data area",
         [size](std::vector<uint8_t> &b, const Places &) { b.resize(size - 10); },
         JJ_BAD_DIRECTORY, 0},
        {"directory length beyond the file",
         [](std::vector<uint8_t> &b, const Places &) { set_le32(b, 12, 0x7FFFFFF0); },
         JJ_SHORT_READ, 0},
        {"character count beyond the index",
         [](std::vector<uint8_t> &b, const Places &p) { set_le32(b, p.fohd + 128, 40); },
         JJ_BAD_DIRECTORY, 0},
        {"character count near 2^32",
         [](std::vector<uint8_t> &b, const Places &p) { set_le32(b, p.fohd + 128, 0xFFFFFFF0u); },
         JJ_BAD_DIRECTORY, 0},
        {"FORT length beyond the file",
         [](std::vector<uint8_t> &b, const Places &p) { set_le32(b, p.fort_entry + 8, 0x20000); },
         JJ_BAD_DIRECTORY, 0},
        {"header size larger than the characters",
         [](std::vector<uint8_t> &b, const Places &) { set_le16(b, 112 + 6, 4000); }, 0,
         JJ_BAD_CHAR_SIZE},
        {"index entry beyond the data area",
         [](std::vector<uint8_t> &b, const Places &p) { set_le32(b, p.vqdr + 4, 0xFFFFFF00u); }, 0,
         JJ_NO_CHAR},
        {"index length lying",
         [](std::vector<uint8_t> &b, const Places &p) {
             // The index entry now gives 4 bytes fewer than the total stored in the character's
             // own header, which is unchanged.
             set_le32(b, p.vqdr + 8, le32(b, p.vqdr + 8) - 4);
         },
         0, JJ_BAD_CHAR_SIZE},
        {"stored total lying",
         [](std::vector<uint8_t> &b, const Places &p) { set_le32(b, p.ch + 4, 9999); }, 0,
         JJ_BAD_CHAR_SIZE},
        {"contour part longer than the character",
         [](std::vector<uint8_t> &b, const Places &p) { set_le32(b, p.contours, 0x7FFFFFFF); }, 0,
         JJ_BAD_CHAR_SIZE},
        {"contour part shorter than its length word",
         [](std::vector<uint8_t> &b, const Places &p) { set_le32(b, p.contours, 2); }, 0,
         JJ_BAD_CHAR_SIZE},
        {"point part running into the records",
         [](std::vector<uint8_t> &b, const Places &p) {
             // The part claims 8 bytes more while the character's total stays the same, so the
             // records would be looked for 8 bytes too late.
             set_le32(b, p.points, le32(b, p.points) + 8);
         },
         0, JJ_BAD_CHAR_SIZE},
        {"header point count far beyond the part",
         [](std::vector<uint8_t> &b, const Places &p) { set_le32(b, p.ch + 10, 0x40000000); }, 0,
         0},
        {"record length not whole elements",
         [](std::vector<uint8_t> &b, const Places &p) {
             // The first record kind's length word gains 2 bytes.
             set_le16(b, p.records + 6, (uint16_t)(le16(b, p.records + 6) + 2));
         },
         0, JJ_BAD_CHAR_SIZE, 0},
        {"record length below its head",
         [](std::vector<uint8_t> &b, const Places &p) { set_le16(b, p.records + 6, 2); }, 0,
         JJ_BAD_CHAR_SIZE, 0},
        {"record length beyond the part",
         [](std::vector<uint8_t> &b, const Places &p) { set_le16(b, p.records + 6, 0xFFF4); }, 0,
         0},
        {"FINF item sizes lying",
         [](std::vector<uint8_t> &b, const Places &) {
             // FINF of 8 bytes at the end of the file, one item claiming 200.
             uint32_t at = (uint32_t)b.size();
             // The new table goes behind the existing data, so no other table has to move to make
             // room for it.
             for (int i = 0; i < 8; ++i)
                 b.push_back(0);
             set_le16(b, at, 17);
             set_le16(b, at + 2, 200);
             // FINF is the fourth directory entry, at 16 + 3 * 12 = 52; its offset is stored at 56
             // and its length at 60. The table itself is in bounds, and only the item inside it
             // claims too much.
             set_le32(b, 16 + 3 * 12 + 4, at);
             set_le32(b, 16 + 3 * 12 + 8, 8);
         },
         0, 0},
    };
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.name);
        std::vector<uint8_t> b = good;
        // The places come from the good bytes, since a damaged copy could no longer be followed.
        d.mutate(b, places_of(good));
        std::string p = path("damaged.jj");
        write_all(p, b);
        JJFile *f = nullptr;
        ASSERT_EQ(jj_open(&f, p, JJ_OP_READ_ONLY), d.open_status);
        // The handle is null after a failed open, so the reads run only for damage that gets past
        // the directory checks.
        if (f) {
            int32_t record = -1, pelion = -1;
            read_first(f, &record, &pelion);
            EXPECT_EQ(record, d.read_status);
            EXPECT_EQ(pelion, d.pelion_status == kSameAsRead ? d.read_status : d.pelion_status);
            read_all_chars(f);
            jj_op(&f, JJ_OP_CLOSE);
        }
        // For update and in memory mode: the same file opens or fails, and
        // what opens can be read, written and saved without a fault.
        for (int32_t memory : {0, 100000}) {
            // Written anew for each mode, because the update pass before it may have changed the
            // file on disk.
            write_all(p, b);
            if (jj_open(&f, p, JJ_OP_UPDATE, memory) == 0) {
                read_all_chars(f);
                // The fixed seed gives the same replacement character for each kind of damage, so
                // a failure can be repeated.
                std::mt19937 rng(3);
                make_char(&f->work, 2, rng);
                uint32_t num = 2;
                JJCharRecordOp(JJ_REC_REPLACE, f, &f->work, &num);
                jj_op(&f, JJ_OP_SAVE);
                jj_op(&f, JJ_OP_CLOSE);
            }
        }
    }
}

}  // namespace
