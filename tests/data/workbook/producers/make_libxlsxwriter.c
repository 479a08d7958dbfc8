/* Writes a workbook with Debian's libxlsxwriter: two sheets with texts,
 * numbers, a date, a boolean, a formula, a hyperlink, a comment, a merged
 * range, a small image and a chart. The test build compiles this program;
 * libxlsxwriter.xlsx beside it was written by it:
 *     make_libxlsxwriter libxlsxwriter.xlsx
 */
#include <stdio.h>
#include <xlsxwriter.h>

/* A PNG of 1 x 1 red pixel. */
static const unsigned char kPicture[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
    0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
    0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_libxlsxwriter OUTPUT.xlsx\n");
        return 2;
    }
    lxw_workbook* wb = workbook_new(argv[1]);
    lxw_worksheet* data = workbook_add_worksheet(wb, "Data");
    lxw_worksheet* more = workbook_add_worksheet(wb, "More");
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "yyyy-mm-dd");

    const char* heads[] = {"Name", "Count", "Price", "Seen", "Open"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(data, 0, (lxw_col_t)c, heads[c], NULL);
    worksheet_write_string(data, 1, 0, "Wall", NULL);
    worksheet_write_number(data, 1, 1, 12, NULL);
    worksheet_write_number(data, 1, 2, 3.5, NULL);
    lxw_datetime seen = {2024, 3, 1, 0, 0, 0};
    worksheet_write_datetime(data, 1, 3, &seen, dateFormat);
    worksheet_write_boolean(data, 1, 4, 1, NULL);
    worksheet_write_string(data, 2, 0, "Slab \xC3\xA4\xC3\xB6\xC3\xBC", NULL);
    worksheet_write_number(data, 2, 1, 4, NULL);
    worksheet_write_number(data, 2, 2, 120.25, NULL);
    worksheet_write_formula_num(data, 1, 5, "=B2*C2", NULL, 42);
    worksheet_write_url(data, 4, 0, "https://example.com/model?id=7", NULL);
    worksheet_write_comment(data, 4, 1, "Checked on site");
    worksheet_merge_range(data, 4, 2, 4, 3, "merged", NULL);

    for (int r = 0; r < 5; ++r) {
        worksheet_write_number(more, (lxw_row_t)r, 0, r + 1, NULL);
        worksheet_write_number(more, (lxw_row_t)r, 1, (r + 1) * (r + 1), NULL);
    }
    worksheet_insert_image_buffer(more, 1, 4, kPicture, sizeof kPicture);
    lxw_chart* chart = workbook_add_chart(wb, LXW_CHART_COLUMN);
    chart_add_series(chart, "=More!$A$1:$A$5", "=More!$B$1:$B$5");
    worksheet_insert_chart(more, 8, 4, chart);

    lxw_error error = workbook_close(wb);
    if (error != LXW_NO_ERROR) {
        fprintf(stderr, "make_libxlsxwriter: %s\n", lxw_strerror(error));
        return 1;
    }
    return 0;
}
