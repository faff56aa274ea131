// Block character file: a whole font in blocks of 2048 16-bit words, a
// header (identification, font values, directory of characters) and one
// record per character.  The stream routine rwsblk opens, creates, reads
// back, writes back and closes a file on a numbered unit; rwsblkdir works on
// the directory of a header in memory.  Arguments go by address and texts
// are blank-padded fields with their length, as in the layer above.
//
// Header words are counted from 1 in the comments (buffer[k - 1] in code):
// 1 L, 2 a (55, the byte-order mark), 4..50 text in file byte order, then
// parts 2, 3 and the directory, each starting with its own length; the
// directory part is d, end block, end word, then (number, block, word) per
// character.
#pragma once

#include <cstdint>
#include <cstdio>

enum {
    BLK_WORDS = 2048,          // words per block
    BLK_BYTES = 4096,
    BLK_PART1 = 55,            // a, and the byte-order mark
    BLK_SWAPPED_MARK = 0x3700,
    BLK_TEXT_FIRST = 4,        // words 4..50 keep the file's byte order
    BLK_TEXT_LAST = 50,
    BLK_UNITS = 100,           // file numbers 1..99
    BLK_FIRST_RECORD = 1025,   // first record word of a new file
};

// Header words as indices (word k is index k - 1).
enum {
    BLK_H_LENGTH = 0,         // L
    BLK_H_MARK = 1,           // a: BLK_PART1, the byte-order mark
    BLK_H_WORD3 = 2,
    BLK_H_CREATED = 50,       // day, month, year
    BLK_H_MODIFIED = 53,      // day, month, year
    BLK_H_PART2 = 56,         // b: length of the second part
    BLK_H_WORD58 = 57,
    BLK_H_CHAR_COUNT = 58,
    BLK_H_LINE1 = 59,
    BLK_H_UNITS = 60,         // units per em
    BLK_H_LINE2 = 61,
    BLK_H_LINE3 = 62,         // below the baseline
    BLK_H_WORD64 = 63,
    BLK_H_WORD65 = 64,
    BLK_H_TENTHS = 65,
    BLK_H_WORD67 = 66,
    BLK_H_WORD68 = 67,
    BLK_H_SC = 68,            // seven words of "sc" files
};

// Statuses of the block file and the command layer.
enum {
    BLK_NOT_ACCESSIBLE = 1,
    BLK_NO_FILE = 2,
    BLK_READ_FAILED = 3,       // also: damaged header, directory or record
    BLK_WRITE_FAILED = 4,
    BLK_BAD_UNIT = 5,
    BLK_FULL = 17,
    BLK_NO_ENTRY = 18,
    BLK_EXISTS = 19,
    BLK_SCALED_SCAN = 21,
    BLK_READ_ONLY = 22,
};

// rwsblk operations.
enum { BLK_OP_UPDATE = 1, BLK_OP_CREATE = 2, BLK_OP_SAVE = 3, BLK_OP_READ_ONLY = 4, BLK_OP_CLOSE = 5 };

// rwsblkdir operations.
enum {
    BLK_DIR_FIND = 1,
    BLK_DIR_NEXT = 2,
    BLK_DIR_STORE = 3,
    BLK_DIR_SET_END = 4,
    BLK_DIR_FIRST_BY_POSITION = 5,
    BLK_DIR_REMOVE = 6,
    BLK_DIR_GET_END = 7,
    BLK_DIR_SHIFT = 8,
    BLK_DIR_NEXT_BY_POSITION = 9,
    BLK_DIR_PREVIOUS = 10,
    BLK_DIR_NEW_NUMBER = 11,
};

// operation, unit, capacity and status through pointers to 32-bit integers;
// buffer of *capacity words; mode a one-character field ("s", "S", "b", "B"
// or a blank).  A header or directory that does not hold together gives 3
// before anything of it is used; saving a unit opened read-only gives 22.
void rwsblk(const int32_t *operation, const int32_t *unit, const char *name, int16_t *buffer,
            const int32_t *capacity, char *mode, int32_t *status, int32_t name_length,
            int32_t mode_length);

// Directory of the header in memory (header[0] is word 1).  number, block
// and word are in or out by operation; numbers go in and come out in the
// unsigned form 1..65534.
void rwsblkdir(const int32_t *operation, int32_t *number, int32_t *block, int32_t *word,
               int16_t *header, const int32_t *shift, int32_t *status);

// 0 when the header in the first `available` words holds together: part
// lengths adding up to L, a = 55, a second part of 12 words or more, an end position
// behind the header, every entry between the header and the end; else 3.
int32_t rwsblk_check_header(const int16_t *header, int64_t available);

// Stored (signed 16-bit) form of a character number and back.
int32_t rwsblk_stored_number(int32_t number);
int32_t rwsblk_unsigned_number(int32_t stored);

// Block transfers on an open stream; status 0 or 1.  The readers swap each
// word for "B" and "S" (block 1: words 4..50 back), the writer swaps a copy
// in place and restores the caller's words afterwards.
int32_t rwsblk_read_block(std::FILE *stream, int32_t block, int16_t *buffer, char mode);
int32_t rwsblk_read_words(std::FILE *stream, int32_t block, int16_t *buffer, int32_t n, char mode);
int32_t rwsblk_write_block(std::FILE *stream, int32_t block, int16_t *buffer, char mode);
void swap_words(int16_t *words, int32_t n);

// Today's day (1..31), month (1..12) and four-digit year; 1, 1, 1900 when
// the local time cannot be had.  Follows the JJ layer's clock.
void rws_date_today(int32_t *day, int32_t *month, int32_t *year);

// The file number table shared with the command layer and the font-file
// handle: the open stream of a block file, or the marker of a JJ file.
std::FILE *rwsblk_stream(int32_t unit);
int32_t rwsblk_unit_taken(int32_t unit);   // 1 for a stream or a marker
int32_t rwsblk_unit_read_only(int32_t unit);
void rwsblk_mark_unit(int32_t unit);       // a number given to a JJ file
void rwsblk_release_unit(int32_t unit);    // clears the entry, closes nothing

// Header helpers (0-based word indices into the header).
inline int32_t blk_u16(const int16_t *h, int64_t i)
{
    return (uint16_t)h[i];
}
// Index of the directory part's first word (d), or -1 for a header whose
// part lengths run beyond L.
int64_t blk_directory_index(const int16_t *header);
// Upper case modes swap.
inline bool blk_swapped(char mode)
{
    return mode == 'S' || mode == 'B';
}
inline bool blk_whole_file(char mode)
{
    return mode == 's' || mode == 'S';
}
