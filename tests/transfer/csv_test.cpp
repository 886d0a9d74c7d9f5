// Delimited files against Python's csv module: what the engine writes Python reads back
// field for field, and what Python writes the engine imports.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "transfer/flags.h"
#include "transfer_fixture.h"

namespace orv {
namespace {

// Runs python3 with a script; its standard output, or "<python failed>".
std::string Python(const std::string& script) {
  std::string cmd = "python3 -c '" + script + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "<python failed>";
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  return pclose(p) == 0 ? out : "<python failed>" + out;
}

class CsvTest : public TransferTest {};

const std::vector<std::string> kNames = {"Acme", "Bolt, Nuts & Co", "The \"Best\" Shop",
                                         "Caf\xe9 \xabZo\xeb\xbb", "a,\"b\",c"};

TEST_F(CsvTest, PythonReadsWhatIsExported) {
  for (size_t i = 0; i < kNames.size(); ++i) Customer(int(i + 1), kNames[i], "Z\xfcrich", "1.5");
  ASSERT_EQ(Transfer("out.csv", kTrExternFile | kTrStream | kTrDelimited,
                     "FILE=1;STRUCT$='CODE,NAME,CITY,BALANCE'"),
            0);
  // Each row as its fields joined by "|", in the engine's own code page.
  std::string rows = Python(
      "import csv,sys\n"
      "with open(\"" +
      (root_ / "datas/out.csv").string() +
      "\", newline=\"\", encoding=\"cp1252\") as f:\n"
      "  for row in csv.reader(f): sys.stdout.buffer.write((\"|\".join(row)+\"\\n\")"
      ".encode(\"cp1252\"))\n");
  std::string expected;
  for (size_t i = 0; i < kNames.size(); ++i)
    expected += std::to_string(i + 1) + "|" + kNames[i] + "|Z\xfcrich|1.5\n";
  EXPECT_EQ(rows, expected);
}

TEST_F(CsvTest, WhatPythonWritesImports) {
  // Python writes the names (and one with a line break) with its default dialect.
  std::string script =
      "import csv\n"
      "names=[\"Acme\",\"Bolt, Nuts & Co\",\"The \\\"Best\\\" Shop\",\"Caf\\u00e9 "
      "\\u00abZo\\u00eb\\u00bb\",\"a,\\\"b\\\",c\",\"two\\r\\nlines\",\"  padded\"]\n"
      "with open(\"" +
      (root_ / "datas/in.csv").string() +
      "\", \"w\", newline=\"\", encoding=\"cp1252\") as f:\n"
      "  w=csv.writer(f)\n"
      "  for i,n in enumerate(names): w.writerow([i+1,n,\"Z\\u00fcrich\",str(i)+\".25\"])\n";
  ASSERT_EQ(Python(script), "");
  ASSERT_EQ(Transfer("in.csv", kTrImport | kTrExternFile | kTrStream | kTrDelimited,
                     "FILE=1;STRUCT$='CODE,NAME,CITY,BALANCE'"),
            0)
      << ErrDetail().str();
  std::vector<std::string> names = kNames;
  names.push_back("two\r\nlines");
  names.push_back("  padded");
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    char key[8];
    std::snprintf(key, sizeof key, "%6zu", i + 1);
    ASSERT_EQ(Find(kCustomers, key), kFound);
    std::string name = DataFileRecord(kCustomers, kCurrent).str().substr(6, 40);
    EXPECT_EQ(name.substr(0, name.find_last_not_of(' ') + 1), names[i]);
    EXPECT_EQ(Field(kCustomers, "CITY"), "Z\xfcrich");
    EXPECT_EQ(Field(kCustomers, "BALANCE"), std::to_string(i) + ".25");
  }
}

}  // namespace
}  // namespace orv
