// The record of one printer in the configuration file's bytes.
#include "report/prnedit.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(PrinterFields, ReadAndStoredBack) {
  std::string file = "a,b,c,d,e,f,g,h,i,j,Ancho,Largo\r";
  file.resize(160 + 3 * 96, '\0');
  const size_t at = 160 + 96;  // LPT2
  file[at + 8 * 3 + 1] = 27;
  file[at + 80] = char(132);
  file[at + 88] = 66;
  PrinterFields f;
  ASSERT_EQ(PrinterFieldsOf(file, 2, &f), 0);
  EXPECT_EQ(f.codes[3][1], 27);
  EXPECT_EQ(f.width, 132);
  EXPECT_EQ(f.length, 66);
  ASSERT_EQ(f.labels.size(), 12u);
  EXPECT_EQ(f.labels[0], "a");
  EXPECT_EQ(f.labels[10], "Ancho");
  EXPECT_EQ(f.labels[11], "Largo");

  f.codes[9][7] = 255;
  f.length = 72;
  std::string changed = file;
  PrinterFieldsStore(f, 2, &changed);
  std::string want = file;
  want[at + 8 * 9 + 7] = char(255);
  want[at + 88] = 72;
  EXPECT_EQ(changed, want);

  // A record the file does not hold whole.
  EXPECT_EQ(PrinterFieldsOf(file, 3, &f), 0);
  EXPECT_EQ(PrinterFieldsOf(file, 4, &f), 168);
  file.pop_back();
  EXPECT_EQ(PrinterFieldsOf(file, 3, &f), 168);
}

}  // namespace
}  // namespace orv
