// Formatted and list-directed output: records, format control, literals, skips
// and the item/descriptor pairing, written to a memory unit.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "format/write.h"

namespace {

// Writes one statement to unit 1 of a new Units object, so nothing from an earlier call can show
// up in the result. The false argument makes records end in a bare line feed, as the expected
// strings here assume; CrLfRecords passes true instead.
std::string written(std::string_view spec, std::initializer_list<format::Arg> items = {}) {
  format::Units u("test", false);
  u.open_memory_out(1);
  format::Format f(spec);
  format::write(u, 1, f, items);
  return u.memory_out(1);
}

// The counterpart of written for list-directed output, where the item types alone decide the
// layout.
std::string listed(std::initializer_list<format::Arg> items) {
  format::Units u("test", false);
  u.open_memory_out(1);
  format::write_list(u, 1, items);
  return u.memory_out(1);
}

// The run ends with status 2; returns the diagnostic line.
std::string failure(std::string_view spec, std::initializer_list<format::Arg> items) {
  format::Units u("test", false);
  u.open_memory_out(1);
  format::Format f(spec);
  testing::internal::CaptureStderr();
  // Stays -1 if the write returns normally, so the check below also fails when no run end is
  // raised.
  int status = -1;
  try {
    format::write(u, 1, f, items);
  } catch (const format::RunEnd& e) {
    status = e.status;
  }
  // Taken after the catch, so the capture is closed whether or not the write threw; googletest
  // allows one stderr capture at a time.
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2) << spec;
  return err;
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(Write, RecordsLiteralsAndSkips) {
  // The count before H says how many characters follow as text: 1H1 is the single character 1.
  EXPECT_EQ(written("(1H1)"), "1\n");
  EXPECT_EQ(written("(/,14X,'TEMPERATURE (M,N)')"), std::string("\n") + blanks(14) + "TEMPERATURE (M,N)\n");
  EXPECT_EQ(written("(/' TT(M,N)')"), "\n TT(M,N)\n");
  // The first slash ends the record holding 1 and the second ends an empty one, which leaves a
  // blank line between the values.
  EXPECT_EQ(written("(I2//I2)", {1, 2}), " 1\n\n 2\n");
  EXPECT_EQ(written("(2/I2)", {1}), "\n\n 1\n");
  EXPECT_EQ(written("('it''s',1X,'x',2H'')"), "it's x''\n");  // nH keeps apostrophes as they are
  EXPECT_EQ(written("(\"say \"\"a\"\"\")"), "say \"a\"\n");
  // 5H takes the next five characters whatever they are, so the slash in V/VCR is text and does
  // not end the record. Lower-case h counts the same way.
  EXPECT_EQ(written("(6X,3HNHT,3X,5HV/VCR,1H*,1hl)"), "      NHT   V/VCR*l\n");
  EXPECT_EQ(written("(I3,5X)", {7}), "  7\n");  // no blanks at the end of a record because of a skip
  EXPECT_EQ(written("(5X)"), "\n");
  EXPECT_EQ(written("(  1x , 'a'  ,   'b')"), " ab\n");
  // A repeated group without data descriptors runs in full even though there are no items.
  EXPECT_EQ(written("(120(1H*))"), std::string(120, '*') + "\n");
}

TEST(Write, StatementEndsAtTheFirstDescriptorWithoutAnItem) {
  EXPECT_EQ(written("(I5)"), "\n");
  // After 3 is written the literal B= still goes out; the second I5 then finds no item and the
  // statement stops there.
  EXPECT_EQ(written("('A=',I5,'B=',I5)", {3}), "A=    3B=\n");
  EXPECT_EQ(written("(' HUB OUTPUT DATA FOR ',I4,' STATIONS')", {12}), " HUB OUTPUT DATA FOR   12 STATIONS\n");
  // Empty arrays give no items.
  std::int32_t none[1] = {9};
  // The array holds a 9 but is passed with a count of 0, so the literal is written and the 9 must
  // not appear.
  EXPECT_EQ(written("('n',I3)", {format::Arg::array(none, 0)}), "n\n");
}

TEST(Write, FormatReversion) {
  double x[20];
  std::string first = " ETA" + blanks(6) + "X=", second = blanks(12);
  for (int i = 0; i < 20; ++i) {
    x[i] = i + 1;
    // F8.5 is eight columns wide: 1.00000 has seven characters and gets a leading blank, 10.00000
    // fills the field.
    std::string field = std::string(i + 1 < 10 ? " " : "") + std::to_string(i + 1) + ".00000";
    (i < 15 ? first : second) += field;
  }
  // When items remain at the closing parenthesis, a new record starts and the format resumes at
  // its last inner group. Values 1 to 15 follow X=, and 16 to 20 go through (12X,15F8.5) without
  // the heading.
  EXPECT_EQ(written("(' ETA',6X,'X=',15F8.5/(12X,15F8.5))", {format::Arg::array(x, 20)}), first + "\n" + second + "\n");

  // The line ends right after its last field, before the 3X.
  EXPECT_EQ(written("(' ETA',6X,'X=',10(F9.5,3X)/(12X,10(F9.5,3X)))", {format::Arg::array(x, 2)}),
            " ETA      X=  1.00000     2.00000\n");

  double z[10] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
  std::string g = "    3.000000    ";  // G16.7 of 3.0: F12.6 and four blanks
  std::string row8;
  for (int i = 0; i < 8; ++i) row8 += g;
  EXPECT_EQ(written("(10X,12HZLAMDA ARRAY/(1HX,8G16.7))", {format::Arg::array(z, 10)}),
            blanks(10) + "ZLAMDA ARRAY\nX" + row8 + "\nX" + g + g + "\n");

  double e[7] = {1, 1, 1, 1, 1, 1, 1};
  std::string e15 = "    0.10000E+01";
  // With no inner group to go back to, the whole format is used again: seven values give a record
  // of five and one of two.
  EXPECT_EQ(written("(5E15.5)", {format::Arg::array(e, 7)}), e15 + e15 + e15 + e15 + e15 + "\n" + e15 + e15 + "\n");

  std::int32_t k[3] = {1, 2, 3};
  // Only the group is repeated, so head appears once and three values make three further records.
  EXPECT_EQ(written("('head'/(2X,I3,'|'))", {format::Arg::array(k, 3)}), "head\n    1|\n    2|\n    3|\n");
}

TEST(Write, ItemsOfEveryKind) {
  // The repeat count may exceed the items: three of the five F12.4 fields are used.
  EXPECT_EQ(written("(A,5F12.4)", {"UPDATE", 1.5, -2.25, 1234.5678}), "UPDATE      1.5000     -2.2500   1234.5678\n");
  EXPECT_EQ(written("(I2.2,A1,I2.2,I3,A3,I4)", {14, ":", 5, 21, "Dec", 2026}), "14:05 21Dec2026\n");
  EXPECT_EQ(written("(A,I0)", {"n=", -42}), "n=-42\n");
  // Text shorter than its field is set to the right, as in A4 and A6, while A2 keeps the leftmost
  // two characters of abc. A without a width takes the length of the text.
  EXPECT_EQ(written("(A4,'|',A6,'|',A2,'|',A,'|',A3)", {"abc", "abc", "abc", "abc", "abc"}),
            " abc|   abc|ab|abc|abc\n");
  EXPECT_EQ(written("(A,'|',A3)", {"", ""}), "|   \n");
  EXPECT_EQ(written("(A)", {"trailing  "}), "trailing  \n");  // A keeps every character

  // A float is widened exactly: 0.1f is 0.100000001490116119384765625.
  EXPECT_EQ(written("(ES20.12)", {0.1f}), "  1.000000014901E-01\n");
  // 100.00000 needs nine columns and the field has eight, so it is filled with asterisks.
  EXPECT_EQ(written("(F8.5)", {100.0}), "********\n");

  // Strided arrays: a row of a 3x2 matrix stored with the first index fastest.
  std::int32_t m[6] = {11, 21, 31, 12, 22, 32};
  // Starts at m[1] and takes two elements three apart: m[1] is 21 and m[4] is 22.
  EXPECT_EQ(written("(2I3)", {format::Arg::array(&m[1], 2, 3)}), " 21 22\n");
  const char names[] =
      "ab"
      "cd"
      "ef";
  EXPECT_EQ(written("(3(A,'.'))", {format::Arg::texts(names, 3, 2)}), "ab.cd.ef.\n");
}

TEST(Write, RawTextCardsComeBackCharacterForCharacter) {
  std::string card = "DUCT CASE 7, HUB TO TIP";
  card.resize(80, ' ');
  std::int32_t raw[20];
  // Copies bytes, not numbers, so the text order inside the words does not depend on the byte
  // order of the machine. The card was padded to 80 first because 20 words of four bytes are read
  // from it.
  std::memcpy(raw, card.data(), 80);
  EXPECT_EQ(written("(20X,20A4)", {format::Arg::raw(raw, 20)}), blanks(20) + card + "\n");
  // The words are DUCT and a blank followed by CAS. A6 puts two blanks before the first, and A2
  // keeps the blank and the C of the second.
  EXPECT_EQ(written("(A6,A2)", {format::Arg::raw(raw, 2)}), "  DUCT C\n");
}

TEST(Write, ListDirected) {
  // A record that starts with text gets one blank in front, and an integer takes twelve columns,
  // its leading blanks included.
  EXPECT_EQ(listed({"Finished SqAero. IROCOL=", 1}), " Finished SqAero. IROCOL=           1\n");
  EXPECT_EQ(listed({"Reading from ", "deck.dat"}), " Reading from deck.dat\n");
  // Neighbouring texts join directly, as in the case above, but a text after a number is set off
  // by one blank.
  EXPECT_EQ(listed({1, "a", -2}), "           1 a          -2\n");
  EXPECT_EQ(listed({"x", 1.0, 2}), " x   1.0000000000000000                2\n");
  EXPECT_EQ(listed({"DATA ", 5}), " DATA            5\n");
  EXPECT_EQ(listed({1.0f}), "   1.0000000    \n");
  EXPECT_EQ(listed({" "}), "  \n");
  // Even without items a record is written, holding just the leading blank.
  EXPECT_EQ(listed({}), " \n");
  std::int32_t v[2] = {1, 2};
  EXPECT_EQ(listed({format::Arg::array(v, 2)}), "           1           2\n");
}

TEST(Write, CrLfRecords) {
  format::Units u("test", true);
  u.open_memory_out(1);
  constexpr format::Format f{"(/I2,5X)"};
  format::write(u, 1, f, {7});
  format::write_list(u, 1, {"x"});
  // The record end made by the slash is a carriage return and line feed too, and the trailing 5X
  // adds no blanks before it.
  EXPECT_EQ(u.memory_out(1), "\r\n 7\r\n x\r\n");
}

// One statement to several units: each gets the records that a statement of
// its own writes, wherever its buffer stands, also when the records do not
// fit in the room the copy reserved, and a unit that discards gets nothing.
TEST(Write, OneStatementToSeveralUnitsWritesEachTheSameRecords) {
  constexpr format::Format pair{"(2ES12.4)"};
  constexpr format::Format line{"(A)"};
  constexpr format::Format wide{"(I2,3000X,I2)"};
  const double v[] = {1.0, -2.5e-3, 3.25e7, 0.0, -1e-100, 7.0};
  const std::string frame = written("(2ES12.4)", {format::Arg::array(v, 6)});
  const std::string far = written("(I2,3000X,I2)", {1, 2});
  // Six values at two to a record give three records of 24 characters and a line feed.
  ASSERT_EQ(frame.size(), 3 * 25u);
  format::Units u("test", false);
  u.open_memory_out(1);
  u.open_memory_out(2);
  // Puts unit 2 at a different buffer position from unit 1 before the shared statement.
  format::write_list(u, 2, {"before"});
  format::write(u, {1, 2}, pair, {format::Arg::array(v, 6)});
  EXPECT_EQ(u.memory_out(1), frame);
  EXPECT_EQ(u.memory_out(2), " before\n" + frame);
  // Unit 1's buffer all but full: the room for the copy is there, the records are not.
  const std::string filler(99, 'f');
  std::string want1;
  // Adds 649 records of 100 characters to the 75 already in unit 1, 64975 in all. The wide record
  // that follows needs 3005 more.
  for (int i = 0; i < 649; ++i) {
    format::write(u, 1, line, {std::string_view(filler)});
    want1 += filler + "\n";
  }
  format::write(u, {1, 2}, wide, {1, 2});
  // Names the units in the other order, so the result must not depend on which one comes first.
  format::write(u, {2, 1}, pair, {format::Arg::array(v, 6)});
  EXPECT_EQ(u.memory_out(1), frame + want1 + far + frame);
  EXPECT_EQ(u.memory_out(2), " before\n" + frame + far + frame);
  format::Units d("test", false);
  d.setup().directory = testing::TempDir();
  // Marks the name before create connects unit 1 to it. Unit 1 then discards, and unit 2, second
  // in the list, must still receive the full records.
  d.discard_file("dropped");
  d.create(1, "dropped");
  d.open_memory_out(2);
  format::write(d, {1, 2}, pair, {format::Arg::array(v, 6)});
  EXPECT_EQ(d.memory_out(2), frame);
}

TEST(Write, MismatchesAndBadFormatsEndTheRun) {
  EXPECT_EQ(failure("(I5)", {1.0}), "test: unit 1 (memory): item 1 is a real, which I5 cannot write, in format (I5)\n");
  EXPECT_EQ(failure("(F8.2,F8.2)", {1.0, 2}),
            "test: unit 1 (memory): item 2 is an integer, which F8.2 cannot write, in format (F8.2,F8.2)\n");
  EXPECT_EQ(failure("(A)", {1.0f}), "test: unit 1 (memory): item 1 is a real, which A cannot write, in format (A)\n");
  EXPECT_EQ(failure("(1H1)", {1}), "test: unit 1 (memory): format (1H1) has no edit descriptor for item 1\n");
  // The format does contain I3, but after the first item it resumes at (1X), which can take no
  // item. Without this error the loop would never end.
  EXPECT_EQ(failure("(I3,(1X))", {1, 2}),
            "test: unit 1 (memory): format (I3,(1X)) has no edit descriptor for item 2\n");
  // The format has three characters, so column 4 is the place just past its end.
  EXPECT_EQ(failure("(I5", {1}),
            "test: unit 1 (memory): bad format (I5: format ends before its closing ) at column 4\n");
}

TEST(Write, OutputBombsAreRefusedWhenParsed) {
  // Nested counts multiply: (100(100(105/))) asks for 1,050,000 record ends with no item to stop
  // it, whereas (1000(1000X)) below, at 1,000,000 blanks, is accepted.
  for (std::string_view spec : {"(32767(32767(1H*)))", "(32767(32767()))", "(I1,32767(32767X),I1)", "(100(100(105/)))",
                                "(I1,2(2(2(2(2(2(2(2(2(2(2(2(2(2(1000X)))))))))))))))", "(5(I1,1000(1000(2H**))))"}) {
    format::Format f(spec);
    EXPECT_STREQ(f.error(), "format writes too much between two items") << spec;
  }
  EXPECT_TRUE(format::Format("(1000(1000X))").ok());
  EXPECT_TRUE(format::Format("(32767(32767(32767I5)))").ok());  // every repetition needs an item
  // The outer count does not add up here, because each round needs an item for I1; between two
  // items there are 500,000 blanks.
  EXPECT_TRUE(format::Format("(32767(I1,500(1000(1X))))").ok());
  EXPECT_EQ(written("(3(3(3(I2))))", {1, 2}), " 1 2\n");
  EXPECT_EQ(written("(32767(32767(32767I5)))", {1}), "    1\n");
}

}  // namespace
