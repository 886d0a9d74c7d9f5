/* The same lines as devices_bench writes, put on PDF pages with libharu directly: Courier in
   CP1252 at 10 points from x = 80, y = height - 80, 10 points a line, a new page below 40. */
#include <hpdf.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void on_error(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
  (void)user;
  fprintf(stderr, "libharu error %04lx (%lu)\n", (unsigned long)error, (unsigned long)detail);
  exit(1);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: pdf_direct LINES FILE\n");
    return 2;
  }
  long lines = atol(argv[1]);
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  HPDF_Doc doc = HPDF_New(on_error, NULL);
  HPDF_SetCompressionMode(doc, HPDF_COMP_ALL);
  HPDF_Font font = HPDF_GetFont(doc, "Courier", "CP1252");
  HPDF_Page page = NULL;
  float y = 0;
  char text[128];
  for (long i = 1; i <= lines; ++i) {
    if (!page || y < 40) {
      page = HPDF_AddPage(doc);
      y = HPDF_Page_GetHeight(page) - 80;
    }
    snprintf(text, sizeof text, "%06ld Customer account statement line  %10ld.%02ld EUR", i,
             i * 37, i % 100);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, font, 10);
    HPDF_Page_TextOut(page, 80, y, text);
    HPDF_Page_EndText(page);
    y -= 10;
  }
  if (HPDF_SaveToFile(doc, argv[2]) != HPDF_OK) return 1;
  HPDF_Free(doc);
  clock_gettime(CLOCK_MONOTONIC, &t1);
  printf("%.3f\n", (t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9);
  return 0;
}
