/* Writes fidelity_libxlsxwriter.xlsx with Debian's libxlsxwriter: contents a
 * load and save must keep exactly, as libxlsxwriter writes them: numbers and
 * date-times of 16 significant digits, shared texts with leading and trailing
 * blanks, a single space, tabs and line breaks, a comment with a line break
 * in the comment font's indexed colour 81, a column of width 0 (hidden),
 * one picture shown twice and on a second sheet (libxlsxwriter stores the
 * image once), a footer with a line break. Built and run by
 * hand, from this folder:
 *     gcc -o /tmp/make_fidelity make_fidelity_libxlsxwriter.c -lxlsxwriter
 *     /tmp/make_fidelity fidelity_libxlsxwriter.xlsx
 */
#include <stdio.h>
#include <xlsxwriter.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_fidelity OUTPUT.xlsx\n");
        return 2;
    }
    lxw_workbook* wb = workbook_new(argv[1]);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Fidelity");
    lxw_format* stamp = workbook_add_format(wb);
    format_set_num_format(stamp, "yyyy-mm-dd hh:mm:ss");

    const double numbers[] = {15584.003472222223, 3.141592653589793, 0.1 + 0.2,
                              9007199254740993.0, 2.2250738585072014e-308,
                              -1.2345678901234567e-300, 1e22};
    for (int r = 0; r < 7; ++r)
        worksheet_write_number(ws, r, 0, numbers[r], NULL);
    /* 1942-09-01 00:05:00 and 2023-01-05 14:03:09 as serial numbers. */
    worksheet_write_number(ws, 0, 1, 15585.003472222223, stamp);
    worksheet_write_number(ws, 1, 1, 44931.585520833334, stamp);

    const char* texts[] = {"  two leading blanks", "trailing blanks  ", " ", "a\tb",
                           "first line\nsecond line", "windows\r\nline break", "plain"};
    for (int r = 0; r < 7; ++r)
        worksheet_write_string(ws, r, 3, texts[r], NULL);

    lxw_comment_options note = {.author = "Tester"};
    worksheet_write_comment_opt(ws, 0, 3, "First line\nSecond line", &note);

    /* Column C: width 0, so hidden. */
    worksheet_set_column(ws, 2, 2, 0, NULL);
    worksheet_write_string(ws, 0, 2, "in a column of width 0", NULL);

    worksheet_insert_image(ws, 10, 1, "pillow/picture_green.png");
    worksheet_insert_image(ws, 10, 5, "pillow/picture_green.png");
    /* The same picture on a second sheet: still one image part. */
    lxw_worksheet* second = workbook_add_worksheet(wb, "Second");
    worksheet_insert_image(second, 1, 1, "pillow/picture_green.png");

    worksheet_set_footer(ws, "&CPage &P\nsecond footer line");
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
