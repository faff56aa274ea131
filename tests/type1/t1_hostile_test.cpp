// Hostile fonts: every malformed structure gives its own status from load,
// parse or decoding, and nothing reads or writes outside its buffers (the
// tests run under the address and undefined-behaviour sanitizers).
#include <gtest/gtest.h>

#include "t1_test_support.h"

using namespace t1test;

namespace {

// Leaves the subroutine list empty, so a case built on this can fail only through its glyphs.
std::string glyphs_only(const std::vector<Entry> &glyphs)
{
    return private_part({}, glyphs);
}

std::string one_glyph(const std::vector<int32_t> &prog)
{
    return raw_font(glyphs_only({{"g", program(prog)}}));
}

// Private text with one hand-written charstring line (its bytes not encrypted).
std::string raw_line(const std::string &line)
{
    // The text around the line is well formed, so the status comes from the line itself. Its count
    // is taken literally, which lets it disagree with the bytes after RD.
    return raw_font("dup /Private 8 dict dup begin\n2 index /CharStrings 2 dict dup begin\n" +
                    line + "\nend\nmark currentfile closefile\n");
}

struct HostileCase {
    const char *what;
    std::string bytes;
    // -1 marks a stage that is not reached; the test moves on before comparing it.
    int load, parse, decode; // decode: status of the first stored glyph
};

std::vector<HostileCase> hostile_cases()
{
    const std::string text = "%!PS-AdobeFont-1.0: Hostile\n";
    std::vector<int32_t> operands(300, 1);
    operands.push_back(ENDCHAR);
    std::vector<int32_t> contours{0, 0, HSBW};
    for (int i = 0; i < 1001; ++i)
        contours.insert(contours.end(), {1, 0, RMOVETO, 1, 0, RLINETO, 0, 1, RLINETO, CLOSEPATH});
    std::vector<int32_t> hints{0, 0, HSBW};
    for (int i = 0; i < 10001; ++i)
        hints.insert(hints.end(), {1, 1, HSTEM});
    std::vector<int> truncated = program({0, 500, HSBW, 0, 0, RMOVETO});
    // 250 begins a number that needs one more byte, so the charstring ends inside an operand.
    truncated.push_back(250);
    std::vector<Entry> surplus;
    // Five glyphs for a dictionary that declares 3.
    for (int i = 0; i < 5; ++i)
        surplus.push_back({"s" + std::to_string(i), program({0, 10, HSBW, ENDCHAR})});
    std::string hex = pfa_font(glyphs_only({{"g", program({0, 0, HSBW, ENDCHAR})}}));
    std::string bad_hex = hex;
    // Ten characters past the clear text lies inside the hexadecimal part, and x is no hexadecimal
    // digit.
    bad_hex[clear_text().size() + 10] = 'x';
    // Drops everything from the first run of six zeros on, and the trailer with it.
    std::string no_trailer = hex.substr(0, hex.find("000000"));

    // The cut segment keeps 30 - 6 = 24 of the 40 bytes its header promises. In the 4 GB case
    // "abc" is a separate literal, because \xff directly followed by these letters would be read
    // as one longer escape. An RD count includes four lead bytes, so one charstring byte has count
    // 5 and a count of 2 is too small. An array of 2 allows the numbers 0 and 1, which makes 2 the
    // first bad one.
    return {
        {"empty file", "", T1_LOAD_TOO_SHORT, -1, -1},
        {"5 bytes", "%!PS-", T1_LOAD_TOO_SHORT, -1, -1},
        {"segment length past the end",
         pfb_segment(1, text) + pfb_segment(2, std::string(40, 'x')).substr(0, 30), T1_LOAD_OPEN,
         -1, -1},
        {"missing end segment", pfb_segment(1, text) + pfb_segment(2, std::string(40, 'x')),
         T1_LOAD_OPEN, -1, -1},
        {"segment length of 4 GB", pfb_segment(1, text) + "\x80\x02\xff\xff\xff\xff" + "abc",
         T1_LOAD_OPEN, -1, -1},
        {"RD count past the end", raw_line("/a 99999 RD \x01\x02\x03\x04\x05 ND"), 0,
         T1_PARSE_BAD_LENGTH, -1},
        {"RD count below the lead bytes", raw_line("/a 2 RD \x01\x02 ND"), 0,
         T1_PARSE_BAD_LENGTH, -1},
        {"negative RD count", raw_line("/a -5 RD \x01\x02 ND"), 0, T1_PARSE_BAD_LENGTH, -1},
        {"no count before RD", raw_line("/a  RD \x01\x02 ND"), 0, T1_PARSE_NO_COUNT, -1},
        {"count is not a number", raw_line("/a xyz RD \x01\x02 ND"), 0, T1_PARSE_NO_COUNT, -1},
        {"RD at the start of the eexec part", raw_font(" RD 5 5"), 0, T1_PARSE_NO_COUNT, -1},
        {"subroutine number past the count",
         raw_font("/Subrs 2 array\ndup 7 5 RD " + charstring({11}) + " NP\n"), 0,
         T1_PARSE_BAD_SUBR_NUMBER, -1},
        {"subroutine number equal to the count",
         raw_font("/Subrs 2 array\ndup 0 5 RD " + charstring({11}) + " NP\ndup 2 5 RD " +
                  charstring({11}) + " NP\n"),
         0, T1_PARSE_BAD_SUBR_NUMBER, -1},
        {"Subrs count unreadable", raw_font("/Subrs x array\ndup 0 5 RD " + charstring({11})), 0,
         T1_PARSE_SUBRS_UNREADABLE, -1},
        {"no /Subrs before a subroutine", raw_font("dup 0 5 RD " + charstring({11})), 0,
         T1_PARSE_SUBRS_UNREADABLE, -1},
        {"no /CharStrings before a glyph", raw_font("/a 5 RD " + charstring({14})), 0,
         T1_PARSE_GLYPHS_UNREADABLE, -1},
        {"hexadecimal part with an invalid character", bad_hex, 0, T1_HEX_INVALID, -1},
        {"hexadecimal part without its trailer", no_trailer, 0, T1_HEX_INVALID, -1},
        {"300-character name", raw_font(glyphs_only({{std::string(300, 'n'),
                                                       program({0, 0, HSBW, ENDCHAR})}})),
         0, 0, 0},
        {"surplus CharStrings", raw_font(private_part({}, surplus, -1, 3)), 0, 0, 0},
        {"300 operands", one_glyph(operands), 0, 0, T1_DEC_STACK_FULL},
        {"recursive subroutine",
         raw_font(private_part({{"", program({0, CALLSUBR, RETURN})}},
                               {{"g", program({0, 0, HSBW, 0, CALLSUBR, ENDCHAR})}})),
         0, 0, T1_DEC_CALL_DEPTH},
        // hsbw in the subroutine must not empty the call stack, or the
        // recursion runs until the byte cap.
        {"subroutine that calls itself after hsbw",
         raw_font(private_part({{"", program({0, 500, HSBW, 0, CALLSUBR})}},
                               {{"g", program({0, 500, HSBW, 0, CALLSUBR, ENDCHAR})}})),
         0, 0, T1_DEC_CALL_DEPTH},
        {"self-referring seac",
         raw_font(glyphs_only({{"A", program({0, 0, HSBW, 0, 0, 0, 65, 65, SEAC})}})), 0, 0,
         T1_DEC_SEAC_NESTED},
        {"more than 1000 contours", one_glyph(contours), 0, 0, T1_DEC_CONTOURS_FULL},
        {"more than 10000 hints", one_glyph(hints), 0, 0, T1_DEC_HINTS_FULL},
        {"truncated charstring", raw_font(glyphs_only({{"g", truncated}})), 0, 0,
         T1_DEC_TRUNCATED},
    };
}

TEST(HostileFonts, EachGivesItsStatus)
{
    for (const HostileCase &c : hostile_cases()) {
        Font f;
        // The result is ignored because the statuses say more. The first stage that fails ends the
        // case, as later stages have nothing to work on.
        f.open("", c.bytes);
        EXPECT_EQ(f.load_status, c.load) << c.what;
        if (c.load != 0)
            continue;
        EXPECT_EQ(f.parse_status, c.parse) << c.what;
        if (c.parse != 0)
            continue;
        // Has to stop the test when it fails, since all[0] is read below.
        ASSERT_GT(f.font.stored_glyph_count, 0) << c.what;
        EXPECT_LE(f.font.stored_glyph_count, f.font.glyph_count) << c.what;
        std::vector<Glyph> all = decode_all(f);
        // Only the first glyph has an expected status.
        EXPECT_EQ(all[0].status, c.decode) << c.what;
    }
}

TEST(HostileFonts, NamesAreCutAndSurplusEntriesDropped)
{
    std::vector<HostileCase> cases = hostile_cases();
    for (const HostileCase &c : cases) {
        std::string what = c.what;
        // Cases are picked by their text, so renaming one in hostile_cases() would drop it from
        // this test without a failure.
        if (what != "300-character name" && what != "surplus CharStrings")
            continue;
        Font f;
        ASSERT_TRUE(f.open("", c.bytes)) << what;
        if (what == "300-character name") {
            // The 300 characters are cut to 79, followed by the terminator.
            EXPECT_EQ(std::string(f.font.glyphs[0].name), std::string(79, 'n'));
        } else {
            // The declared count of 3 wins over the five entries; the first three, s0 to s2, are
            // kept.
            EXPECT_EQ(f.font.glyph_count, 3);
            EXPECT_EQ(f.font.stored_glyph_count, 3);
            EXPECT_STREQ(f.font.glyphs[2].name, "s2");
        }
    }
}

TEST(HostileFonts, EveryTruncationOfASmallFontIsSafe)
{
    // The fixture cut at every byte, in its raw binary and PFA forms (a cut
    // PFB only loses its end segment): a status or a shorter font, never a
    // fault.
    std::vector<unsigned char> pfb = read_file(data_dir() + "/tiny.pfb");
    ASSERT_GT(pfb.size(), 100u);
    std::string raw;
    // Strips the segment headers and joins the contents. A header is six bytes: 0x80, the type,
    // and a length with its lowest byte first. Type 3 marks the end and stops the loop.
    for (size_t p = 0; p + 6 <= pfb.size() && pfb[p] == 0x80 && pfb[p + 1] != 3;) {
        // The top byte is widened before the shift, since an int of 128 or more shifted left by 24
        // does not fit in an int.
        size_t n = pfb[p + 2] | pfb[p + 3] << 8 | pfb[p + 4] << 16 | size_t(pfb[p + 5]) << 24;
        raw.append(reinterpret_cast<const char *>(pfb.data() + p + 6), n);
        p += 6 + n;
    }
    // Needs the t1ascii program to be installed.
    std::string pfa = run("t1ascii '" + data_dir() + "/tiny.pfb'");
    // Hexadecimal takes two characters for each byte, so the PFA form must be longer. This also
    // catches empty output from a failed conversion.
    ASSERT_GT(pfa.size(), raw.size());
    int decoded = 0;
    for (const std::string *form : {&raw, &pfa}) {
        // The bound is inclusive, so the last round opens the uncut font.
        for (size_t cut = 0; cut <= form->size(); ++cut) {
            Font f;
            // Failing to open is an accepted result for a cut font. Those that open are decoded
            // for the sanitizers alone; no status is compared.
            if (f.open("", form->substr(0, cut))) {
                decode_all(f);
                ++decoded;
            }
        }
    }
    // Keeps the test from passing when no form ever opened and nothing was decoded.
    EXPECT_GT(decoded, 0);
}

} // namespace
