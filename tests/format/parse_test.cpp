// Parsing of format specifications: every specification the programs write or
// read with must parse, at compile time, into a plan for output that writes what
// walking its nodes writes; malformed ones are refused with a reason.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/parse.h"
#include "format/write.h"

namespace {

// Tests a parser of format specifications and the output plan it derives from each one. One table
// of specifications feeds compile-time assertions that each entry parses and has a plan, a parse
// at run time, and a comparison of two writers. For that comparison a walker goes over the parsed
// nodes to build an argument list that suits them, then the same arguments are written once by the
// ordinary writer and once by walking the nodes, and the two texts must be equal. Small
// hand-written specifications pin node indices, step fields, reversion points and refusals.
constexpr std::string_view program_formats[] = {
    "(' ETA',6X,'X=',10(F9.5,3X)/(12X,10(F9.5,3X)))",
    "(' ETA',6X,'X=',15F8.5/(12X,15F8.5))",
    "(' COLUMN ',I0/(5E15.5))",
    "(' HUB OUTPUT DATA FOR ',I4,' STATIONS')",
    "(' NADD =',I7)",
    "(' NSUB =',I7)",
    "(' SHROUD OUTPUT DATA FOR',I4,' STATIONS')",
    "(' Table below out of order for ftlup  at position ',       I5,/' x table is stored in location ', I6//(8G15.8))",
    "('SPLINT ERROR -- NUMBER OF SPLINE POINTS GIVEN  LESS THAN TWO')",
    "(/' TT(M,N)')",
    "(/'IROCOL=',I3)",
    "(/,'     NO. ITER. COL.=',I4,5X,'NO. ITER. ROW=',I4,5X,         'TOTAL NO. ITER.=',I8,5X,'IROCOL=',I3)",
    "(/,' I DID IT--      DELTAU=',E14.5,'TAU=',E14.5)",
    "(/,' TAU=',F10.4,14X,'DELTAU=',F9.6)",
    "(/,' TEMPERATURE ITERATION DOES NOT CONVERGE')",
    "(/,'TEMPERATURE IS DIVERGING ----- WHY')",
    "(/,'THIS IS A ROW SOLUTION, DELTAU CANNOT CHANGE')",
    "(/,14X,'DELTA(N)--MATERIAL THICKNESS')",
    "(/,14X,'MCDOT(N)--SURFACE MASS LOSS RATE DUE TO OXIDATION')",
    "(/,14X,'MDOT(N)--SURFACE MASS LOSS RATE')",
    "(/,14X,'PRAT(N)--RATIO OF LOCAL PRESS TO STAG PRESS')",
    "(/,14X,'QC=',ES11.4,5X,'QR=',ES11.4,5X,'HE=',ES11.4)",
    "(/,14X,'QCOMB(N)--HEAT DUE TO COMBUSTION FOR OXIDATION')",
    "(/,14X,'QRAT(N)--RATIO OF LOCAL HEATING TO STAGNATION HEATING')",
    "(/,14X,'QRR(N)--RERADIATION')",
    "(/,14X,'QS(N)--NET HEAT INPUT')",
    "(/,14X,'TEMPERATURE (M,N)')",
    "(//17X,18HNUMBER OF POINTS =,I4//17X,8HX  ARRAY,6X,8HY  ARRAY/(17X,2G13.5))",
    "(10X,11HQDIST ARRAY/(1X,8G16.7))",
    "(10X,11HRHOIP ARRAY/(1X,8G16.7))",
    "(10X,11HSTRFN ARRAY/(1X,8G16.7))",
    "(10X,12HZLAMDA ARRAY/(1HX,8G16.7))",
    "(10X,44HNO SOLUTION COULD BE FOUND IN 100 ITERATIONS)",
    "(10X,56HSUPERSONIC MERIDIONAL VELOCITY COMPONENT AT THIS STATION)",
    "(10X,69HITERATION PROCEDURE HAD TO BE RESTARTED TO AVOID NEGATIVE TEMPERATURE/15X,67HRESTART PROCEDURE WAS "
    "ABORTED AFTER 1000 TOTAL NUMBER OF ITERATIONS)",
    "(10X,9HTIP ARRAY/(1X,8G16.7))",
    "(120(1H*)/1HL,20X,52HTHE LIMIT OF 100 STATIONS PER CASE HAS BEEN EXCEEDED/25X,47HOUTPUT IS GIVEN ONLY FOR THE "
    "FIRST 100 STATIONS/120(1H*))",
    "(120(1H*)/1HL,20X,83HA FULLY CONVERGED SOLUTION COULD NOT BE OBTAINED IN 1000 ITERATIONS AT THIS "
    "STATION/30X,30HTHE STREAM FUNCTION CHANGED BY,F6.3,32H BETWEEN THE LAST TWO ITERATIONS/1HL,   120(1H*))",
    "(120(1H*)/1HL,24X,38HTHE PASSAGE IS CHOKED AT THIS STATION /26X,24HTHE CHOKING MASS FLOW IS ,G12.4/1HL,120(1H*))",
    "(120(1H*)/1HL,30X,58HSONIC MERIDIONAL VELOCITY COMPONENT OCCURS AT THIS STATION/40X,41HTHIS MAY RESULT IN AN "
    "INACCURATE SOLUTION/120(1H*))",
    "(12X,10(F9.5,3X))",
    "(12X,15F8.1)",
    "(15X,'T(S,1)=',E11.4)",
    "(16I5)",
    "(1H1)",
    "(1x,64HTHE MAXIMUM MASS FLOW FOR WHICH A SOLUTION COULD BE OBTAINED WAS,G16.7/ 1X,64HTHE MINIMUM MASS FLOW FOR "
    "WHICH A SOLUTION COULD BE OBTAINED WAS,G16.7/1HL,80HTHE MAXIMUM VALUE OF VSUBM AT THE HUB FOR WHICH A SOLUTION "
    "COULD BE OBTAINED WAS,G16.7/1X,80HTHE MINIMUM VALUE OF VSUBM AT THE HUB FOR WHICH A SOLUTION COULD BE OBTAINED "
    "WAS,G16.7/1HL,34HTHE TOTAL NUMBER OF ITERATIONS WAS,I7)",
    "(20A4)",
    "(20X,20A4)",
    "(2ES12.4)",
    "(2F10.6)",
    "(2X,I3,6G16.7)",
    "(3X,1HI,7X,1HV,13X,5HV/VCR,11X,5HVSUBM,12X,4HBETA,6X,      15HSTATIC PRESSURE,3X,15HSTREAM "
    "FUNCTION/(2X,I3,6G16.7))",
    "(5E15.5)",
    "(5X,3HGAM,13X,2HAR,12X,5HZMSFL/1X,8G16.7)",
    "(5X,4HRHUB,12X,4HRTIP,12X,4HZHUB,12X,4HZTIP,11X,5HCURVH,   11X,5HCURVT,12X,3HALH,13X,3HALT/1X,8G16.7)",
    "(6X,3HNHT,3X,4HLSFR,1X,6HIPRINT,3X,4HNEXT/2X,16I7)",
    "(6X,8HDISTANCE,12X,1HV,11X,5HV/VCR,11X,7HV-SUB-M,11X,      4HBETA,7X,15HSTATIC PRESSURE/(2X,6G16.6))",
    "(8F10.0)",
    "(A)",
    "(A,5F12.4)",
    "(A,I0)",
    "(F6.3,6X,10ES12.4/(12X,10ES12.4))",
    "(F6.3,6X,15F8.1/(12X,15F8.1))",
    "(I2.2,A1,I2.2,I3,A3,I4)",
    "(I5)",
};

// The index pack makes each subscript a constant, so every table entry is parsed during constant
// evaluation. The fold gives one truth value for the whole table and does not say which entry
// failed.
template <std::size_t... I>
constexpr bool all_parse(std::index_sequence<I...>) {
  return (format::Format(program_formats[I]).ok() && ...);
}
// The length comes from the table itself, so an added entry is checked without any other edit.
static_assert(all_parse(std::make_index_sequence<std::size(program_formats)>{}));

// Kept apart from all_parse because a specification can be valid and still have no plan, as
// (32767(32767I5)) shows further down.
template <std::size_t... I>
constexpr bool all_planned(std::index_sequence<I...>) {
  return (format::Format(program_formats[I]).has_plan() && ...);
}
static_assert(all_planned(std::make_index_sequence<std::size(program_formats)>{}));

// Repeats the check entry by entry so that a failure prints the specification and its reason,
// which the assertions above cannot do.
TEST(FormatParse, ProgramFormatsParseAtRunTimeToo) {
  for (std::string_view text : program_formats) {
    format::Format f(text);
    EXPECT_TRUE(f.ok()) << text << ": " << (f.error() ? f.error() : "");
  }
}

// The count alone decides where a literal ends: 5H takes V/VCR with its slash, which outside a
// literal would end the record. The first descriptor is at index 1, since index 0 belongs to the
// outer parenthesis.
TEST(FormatParse, HollerithTakesExactlyItsCount) {
  constexpr format::Format f("(5HV/VCR,1H*,3HNHT)");
  // A fatal check, because the lines below index nodes that a shorter list would not have.
  ASSERT_EQ(f.size(), 5);
  EXPECT_EQ(f.literal(f[1]), "V/VCR");
  EXPECT_EQ(f.literal(f[2]), "*");
  EXPECT_EQ(f.literal(f[3]), "NHT");
}

TEST(FormatParse, RevertsToTheLastGroupBeforeTheFinalParenthesis) {
  constexpr format::Format f("(' ETA',6X,'X=',10(F9.5,3X)/(12X,10(F9.5,3X)))");
  // The specification also holds two groups repeated 10 times. A repeat of 1 followed by a skip of
  // 12 shows that reversion goes to the whole (12X,...) group, not to the 10(...) nested inside
  // it.
  ASSERT_EQ(f[f.revert_to()].op, format::Op::open);
  EXPECT_EQ(f[f.revert_to()].repeat, 1);
  EXPECT_EQ(f[f.revert_to() + 1].op, format::Op::skip);
  EXPECT_EQ(f[f.revert_to() + 1].w, 12);
  constexpr format::Format g("(5E15.5)");
  // With no inner group, reversion goes back to the first descriptor, just inside the outer
  // parenthesis.
  EXPECT_EQ(g.revert_to(), 1);
}

TEST(FormatParse, CaseAndBlanksDoNotMatter) {
  // Blanks also split the descriptor itself: "2 es 12 . 4" must read as repeat 2, width 12 and 4
  // decimals.
  constexpr format::Format f("( 1x , 2 es 12 . 4 )");
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f[1].op, format::Op::skip);
  EXPECT_EQ(f[2].op, format::Op::scientific);
  EXPECT_EQ(f[2].repeat, 2);
  EXPECT_EQ(f[2].w, 12);
  EXPECT_EQ(f[2].d, 4);
}

TEST(FormatParse, MalformedSpecificationsAreRefused) {
  // Each entry breaks one rule. In (5H12), for example, the count asks for five characters and
  // only three are left, the closing parenthesis among them; others have a zero repeat, a zero
  // width, a trailing comma, too deep a nesting or text after the final parenthesis.
  const char* bad[] = {"",
                       "F8.1",
                       "(F8.1",
                       "(F8)",
                       "(Q5)",
                       "(5H12)",
                       "('abc)",
                       "(I5,)",
                       "(0F8.1)",
                       "(A0)",
                       "(F0.1)",
                       "(I99999)",
                       "((((((((((((((((((I5))))))))))))))))))",
                       "(I5))",
                       "(E10.2E0)"};
  for (const char* text : bad) {
    format::Format f(text);
    EXPECT_FALSE(f.ok()) << text;
    EXPECT_NE(f.error(), nullptr) << text;
  }
}

// Items that suit the descriptors of a format in the order format control
// takes them (reversion included), random values of every magnitude.
struct Items {
  std::vector<double> reals;
  std::vector<std::int32_t> ints;
  std::vector<format::Arg> args;
};

// Takes one item for each data descriptor the walker meets, until there are n. The result can hold
// fewer than n, so callers report args.size().
Items items_for(const format::Format& f, int n, std::mt19937_64& rng) {
  Items it;
  // Arguments are made from the addresses of vector elements, so the vectors must not reallocate
  // while they grow. Neither receives more than n values, because k rises with each data
  // descriptor.
  it.reals.reserve(static_cast<std::size_t>(n));
  it.ints.reserve(static_cast<std::size_t>(n));
  format::Walker w(f);
  std::uniform_int_distribution<int> expo(-12, 12);
  std::uniform_real_distribution<double> mant(-10.0, 10.0);
  for (int k = 0; k < n;) {
    const format::Node* d = w.next();
    if (d == nullptr) {
      // A format of literals only, such as (1H1), can take no item. The loop relies on revert()
      // returning false there, since k would never advance.
      if (!w.revert()) break;
      continue;
    }
    if (!format::is_data(d->op)) continue;
    ++k;
    if (d->op == format::Op::integer) {
      // The right shift keeps the sign and drops 0 to 30 bits, so values run from full 32-bit size
      // down to the range -2 to 1 and fill fields of many widths.
      it.ints.push_back(static_cast<std::int32_t>(rng()) >> (rng() % 31));
      it.args.push_back(format::Arg::array(&it.ints.back(), 1));
    } else if (d->op == format::Op::character) {
      it.args.emplace_back(std::string_view("TEXT"));
    } else {
      // Magnitudes reach about 1e13, so fixed fields such as F9.5 also get values too wide for
      // them, and both writers must treat those alike.
      it.reals.push_back(mant(rng) * std::pow(10.0, expo(rng)));
      it.args.push_back(format::Arg::array(&it.reals.back(), 1));
    }
  }
  // Returning by move or elision keeps the vectors' storage, so the element addresses used for
  // args stay valid. A copy of Items would have vectors at new addresses.
  return it;
}

// What the plan writes for the items, and what walking the format's nodes
// writes for them.
std::pair<std::string, std::string> written_both_ways(const format::Format& f, std::span<const format::Arg> args) {
  format::Units u("test", false);
  u.open_memory_out(1);
  u.open_memory_out(2);
  // Unit 1 receives the ordinary writer's text and unit 2 the walked text; the returned pair keeps
  // that order, which the callers' [plan, walk] bindings depend on.
  format::write(u, 1, f, args);
  format::detail::write_walking(u, 2, f, args);
  return {u.memory_out(1), u.memory_out(2)};
}

TEST(FormatPlan, EveryProgramFormatWritesWhatWalkingItsNodesWrites) {
  // A fixed seed lets a failing case be repeated.
  std::mt19937_64 rng(11);
  for (std::string_view text : program_formats) {
    const format::Format f(text);
    // The counts cover no items, partial passes, exact ends and repeated reversion. Seven items
    // fill (2X,I3,6G16.7) exactly, while 41 items with (5E15.5) need eight full records and a
    // ninth holding one.
    for (int n : {0, 1, 2, 3, 7, 16, 41}) {
      for (int round = 0; round < 4; ++round) {
        const Items it = items_for(f, n, rng);
        const auto [plan, walk] = written_both_ways(f, it.args);
        ASSERT_EQ(plan, walk) << text << " with " << it.args.size() << " items";
      }
    }
  }
}

TEST(FormatPlan, AFirstPassEndingWithTheRepeatedStepGoesOnRecordByRecord) {
  // The first pass's last step is the step that reversion repeats alone (the
  // same fields after the same blanks) in the first two, not in the others.
  static_assert(format::Format("(' COLUMN ',I0/(5E15.5))").pass_alone() == 3);
  // Step 0 is the I3 field and step 1 the pair of ES12.4 fields, which is also all that reversion
  // repeats.
  static_assert(format::Format("(I3,(2ES12.4))").pass_alone() == 1);
  // The 2X becomes the lead of the last step in the first pass, but the repeated step has no such
  // lead, so the two differ.
  static_assert(format::Format("(I3,2X,(2ES12.4))").pass_alone() == -1);
  // Reversion repeats the group and then I2, which is more than a single step.
  static_assert(format::Format("(I3,(2ES12.4),I2)").pass_alone() == -1);
  static_assert(format::Format("(5E15.5)").pass_alone() == -1);
  // When the whole format is the repeated step, alone() reports it and pass_alone() stays at -1.
  static_assert(format::Format("(5E15.5)").alone() == 0);
  std::mt19937_64 rng(12);
  for (std::string_view text : {"(' COLUMN ',I0/(5E15.5))", "(I3,(2ES12.4))", "(I3,2X,(2ES12.4))", "(I3,(3F8.1))"}) {
    const format::Format f(text);
    // For the COLUMN format, 6 items end the first pass (1 + 5), 11 end the first repeated record
    // and 12 begin another. For (I3,(2ES12.4)) the first pass ends at 3.
    for (int n : {0, 1, 2, 3, 6, 11, 12, 41}) {
      const Items it = items_for(f, n, rng);
      const auto [plan, walk] = written_both_ways(f, it.args);
      ASSERT_EQ(plan, walk) << text << " with " << it.args.size() << " items";
    }
  }
  // An integer and then an array, its elements in one batch.
  const double values[] = {1.5, -2.25e-3, 3e7, 0.0, -1e-30, 6.0, 7.125, 8e10, 9.5, -10.0, 1e100, 12.0, 13.0};
  for (std::string_view text : {"(' COLUMN ',I0/(5E15.5))", "(I3,(2ES12.4))", "(I3,2X,(2ES12.4))"}) {
    const format::Format f(text);
    // The upper bound equals the number of elements in values, so the array argument never reaches
    // past its end; n = 0 passes an empty array after the integer.
    for (int n = 0; n <= 13; ++n) {
      const std::int32_t j = n + 1;
      // Unlike items_for, which makes one argument per value, this single argument spans records:
      // 13 values under 5E15.5 are split 5, 5 and 3.
      const format::Arg args[] = {j, format::Arg::array(values, n)};
      const auto [plan, walk] = written_both_ways(f, args);
      ASSERT_EQ(plan, walk) << text << " with " << n << " values";
    }
  }
}

TEST(FormatPlan, GroupsUnrollAndSkipsJoinWhatFollows) {
  // 10(F9.5,3X): one step of ten fields, three blanks before each after the
  // first; the skip before the slash goes with the record. The first pass ends
  // with the group that reversion then repeats.
  constexpr format::Format f("(' ETA',6X,'X=',10(F9.5,3X)/(12X,10(F9.5,3X)))");
  static_assert(f.has_plan());
  // The five steps are the ETA text, the X= text, ten fields, the slash and ten more fields.
  ASSERT_EQ(f.pass_end(), 5);
  EXPECT_EQ(f.steps()[4].lead, 12);
  EXPECT_EQ(f.steps()[1].kind, format::Step::Kind::text);
  EXPECT_EQ(f.steps()[1].lead, 6);
  EXPECT_EQ(f.steps()[2].count, 10);
  EXPECT_EQ(f.steps()[2].lead, 0);
  EXPECT_EQ(f.steps()[2].gap, 3);
  EXPECT_EQ(f.steps()[3].kind, format::Step::Kind::slash);
  // The repeated part is a half-open range of steps, here a single one.
  ASSERT_EQ(f.revert_end() - f.revert_begin(), 1);
  EXPECT_EQ(f.steps()[f.revert_begin()].lead, 12);
  EXPECT_EQ(f.steps()[f.revert_begin()].gap, 3);
  // 120(1H*): one literal 120 times.
  constexpr format::Format g("(120(1H*))");
  ASSERT_EQ(g.pass_end(), 1);
  EXPECT_EQ(g.steps()[0].count, 120);
  // Too many node visits for a plan: the nodes are walked.
  constexpr format::Format h("(32767(32767I5))");
  // The groups would unroll to 32767 x 32767, over a billion fields, yet the specification itself
  // is still valid.
  static_assert(h.ok() && !h.has_plan());
}

TEST(FormatParse, WalkerRepeatsDescriptorsAndGroups) {
  constexpr format::Format f("(2I3,2(A,'x'))");
  format::Walker w(f);
  std::string ops;
  for (const format::Node* n = w.next(); n != nullptr; n = w.next()) {
    // Any node other than an integer or character field is recorded as L, so the exact string also
    // proves that next() does not return the group's parentheses.
    ops += n->op == format::Op::integer ? 'I' : n->op == format::Op::character ? 'A' : 'L';
  }
  EXPECT_EQ(ops, "IIALAL");
  EXPECT_TRUE(w.revert());
  // The next node is A and not I3, because only the group is repeated once the format is
  // exhausted.
  EXPECT_EQ(w.next()->op, format::Op::character);  // reverts into the group
}

}  // namespace
