// Random sequences of character writes, reads, steps, deletes, saves and
// reopenings, in file mode and memory mode and in both byte orders, checked
// against a plain map of the characters that should be stored.
#include "jj_test_support.h"

#include <map>
#include <memory>

using namespace jjtest;

namespace {

// First releases what the character holds, then the struct itself, which came from calloc and so
// needs free and not delete.
struct CharFree {
    void operator()(JJChar *c) const
    {
        FreeJJChar(c);
        std::free(c);
    }
};
using CharPtr = std::unique_ptr<JJChar, CharFree>;

CharPtr new_char()
{
    // Zeroed memory gives an empty character, so the routines that fill or free it do not meet
    // stray pointers.
    return CharPtr(static_cast<JJChar *>(std::calloc(1, sizeof(JJChar))));
}

class JJModel : public JJTest {
protected:
    void TearDown() override
    {
        // Still open only when a failed assertion ended the run early; a complete run closes the
        // file itself.
        if (f_)
            jj_op(&f_, JJ_OP_CLOSE);
        JJTest::TearDown();
    }

    void expect_stored(JJFile *f, const std::string &where)
    {
        // The count is compared first, since the loop looks up just the numbers in the model and
        // would not notice an extra character in the file.
        ASSERT_EQ(f->char_count, (int32_t)model_.size()) << where;
        CharPtr got = new_char();
        for (const auto &kv : model_) {
            uint32_t num = kv.first;
            ASSERT_EQ(JJCharRecordOp(JJ_REC_READ, f, got.get(), &num), 0) << where << " " << num;
            expect_same_char(*kv.second, *got, where + " char " + std::to_string(num));
        }
    }

    // Every character also reads the same from a copy in the other order.
    void expect_twin_agrees(const std::string &where)
    {
        std::string twin = path("twin.jj");
        write_all(twin, Twin(read_all(file_)).swapped());
        JJFile *t = nullptr;
        ASSERT_EQ(jj_open(&t, twin, JJ_OP_READ_ONLY), 0) << where;
        // The function that reads 32-bit values depends on the byte order, so comparing the
        // pointers compares the orders. f_ is closed by now, which is why its function was kept in
        // f_order_.
        EXPECT_NE(t->get32, f_order_) << "the twin reads in the other order";
        expect_stored(t, where + " (twin)");
        jj_op(&t, JJ_OP_CLOSE);
    }

    // Closes the file, checks it from outside and opens it again, sometimes in the other byte
    // order or the other mode. The model has to hold at each of these points.
    void reopen(std::mt19937 &rng, int32_t memory, int step)
    {
        std::string where = "reopen at step " + std::to_string(step);
        // In memory mode the changes must be saved or the close would lose them. In file mode they
        // are on disk already, so the save is left to chance to show that it is not needed.
        bool save = f_->memory_mode || rng() % 2;
        if (save) {
            ASSERT_EQ(jj_op(&f_, JJ_OP_SAVE), 0) << where;
        }
        ASSERT_EQ(jj_op(&f_, JJ_OP_CLOSE), 0);
        expect_twin_agrees(where);
        if (rng() % 3 == 0)
            write_all(file_, Twin(read_all(file_)).swapped());
        std::vector<uint8_t> head = read_all(file_);
        // Counts the opens of files whose third byte is not 1, the mark by which big-endian files
        // are told apart here.
        if (head.size() > 3 && head[2] != 1)
            ++big_endian_opens_;
        ASSERT_EQ(jj_open(&f_, file_, JJ_OP_UPDATE, rng() % 2 ? memory : 0), 0) << where;
        f_order_ = f_->get32;
        expect_stored(f_, where);
    }

    void run(uint32_t seed, int32_t memory)
    {
        std::mt19937 rng(seed);
        model_.clear();
        file_ = path("model.jj");
        // Runs of one test share this path, and a create refuses a file that exists.
        std::remove(file_.c_str());
        ASSERT_EQ(jj_open(&f_, file_, JJ_OP_CREATE, memory), 0);
        f_order_ = f_->get32;
        CharPtr ch = new_char();
        for (int step = 0; step < 160; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
            // Just 24 numbers for 160 steps, so replacing, refused new characters and successful
            // deletes all come up often.
            uint32_t num = 1 + rng() % 24;
            // Shares out of 20: 8 writes (5 replace, 2 new, 1 next free), 3 reads, 2 steps, 3
            // deletes, 2 saves and 2 reopenings.
            int what = (int)(rng() % 20);
            if (what < 8) {
                int32_t op = what < 5 ? JJ_REC_REPLACE : what < 7 ? JJ_REC_NEW : JJ_REC_NEXT_FREE;
                if (op == JJ_REC_NEXT_FREE)
                    num = model_.empty() ? 1 : model_.rbegin()->first + 1;
                make_char(ch.get(), num, rng, 2 + (int)(rng() % 30));
                // Records of the file's own: their references stay as they are.
                ch->word_arrays = f_->words;
                // Copied before the call, so the expectation does not depend on anything the
                // routine does to ch.
                CharPtr want = new_char();
                copy_char(*ch, want.get());
                uint32_t got = num;
                // A write can outgrow the memory area and switch the file to file mode; comparing
                // the flag before and after counts these switches.
                bool was_memory = f_->memory_mode;
                int32_t st = JJCharRecordOp(op, f_, ch.get(), &got);
                if (was_memory && !f_->memory_mode)
                    ++memory_left_;
                // The refused write leaves the model alone, so a file that changed anyway shows up
                // in a later comparison.
                if (op == JJ_REC_NEW && model_.count(num)) {
                    EXPECT_EQ(st, JJ_CHAR_EXISTS);
                } else {
                    ASSERT_EQ(st, 0);
                    EXPECT_EQ(got, num);
                    model_[num] = std::move(want);
                }
            } else if (what < 11) {
                int32_t st = JJCharRecordOp(JJ_REC_READ, f_, ch.get(), &num);
                if (model_.count(num)) {
                    ASSERT_EQ(st, 0);
                    expect_same_char(*model_[num], *ch, "read");
                } else {
                    EXPECT_EQ(st, JJ_NO_CHAR);
                }
            } else if (what < 13) {
                bool next = what == 11;
                // upper_bound gives the first number above num, lower_bound the first not below
                // it, one past the wanted one. With 3, 5 and 9 stored and num 5, next is 9, while
                // previous lands on 5 and steps back to 3. Existence is settled first, because
                // stepping back from begin() is not allowed.
                auto it = next ? model_.upper_bound(num) : model_.lower_bound(num);
                bool exists = next ? it != model_.end() : it != model_.begin();
                if (!next && exists)
                    --it;
                uint32_t from = num;
                int32_t st = JJCharRecordOp(next ? JJ_REC_NEXT : JJ_REC_PREVIOUS, f_, ch.get(),
                                            &num);
                if (exists) {
                    ASSERT_EQ(st, 0) << from;
                    EXPECT_EQ(num, it->first);
                    expect_same_char(*it->second, *ch, "step");
                } else {
                    EXPECT_EQ(st, JJ_NO_CHAR) << from;
                }
            } else if (what < 16) {
                // erase returns how many entries it removed, 0 or 1, so one expression updates the
                // model and picks the expected status.
                EXPECT_EQ(JJCharRecordOp(JJ_REC_DELETE, f_, ch.get(), &num),
                          model_.erase(num) ? 0 : JJ_NO_CHAR);
            } else if (what < 18) {
                ASSERT_EQ(jj_op(&f_, JJ_OP_SAVE), 0);
            } else {
                reopen(rng, memory, step);
                // A fatal failure in reopen leaves only that function, and f_ may be null
                // afterwards, so the run has to stop here.
                if (HasFatalFailure())
                    return;
            }
        }
        // Whatever the last steps did, each run ends with one more full comparison of the file,
        // its twin and the reopened file.
        reopen(rng, memory, -1);
        ASSERT_EQ(jj_op(&f_, JJ_OP_CLOSE), 0);
    }

    // These two counters are not reset between runs, so they add up over all modes and seeds of
    // the test.
    int memory_left_ = 0;
    int big_endian_opens_ = 0;
    JJFile *f_ = nullptr;
    JJGet32Fn f_order_ = nullptr;
    std::string file_;
    std::map<uint32_t, CharPtr> model_;
};

TEST_F(JJModel, RandomSequencesAgreeWithTheModel)
{
    struct Mode {
        const char *name;
        int32_t memory;
    };
    // Memory areas large enough for everything, and small enough that the
    // file leaves memory mode on the way.
    const Mode modes[] = {{"file mode", 0}, {"memory mode", 1000000}, {"small memory", 3000}};
    for (const Mode &m : modes) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(m.name);
            run(seed, m.memory);
            if (HasFatalFailure())
                return;
        }
    }
    // The sequences did reach the paths they are meant for.
    EXPECT_GT(memory_left_, 0);
    // Without these checks a change to the step mix or the memory sizes could leave a path
    // unvisited while the test still passed.
    EXPECT_GT(big_endian_opens_, 0);
}

}  // namespace
