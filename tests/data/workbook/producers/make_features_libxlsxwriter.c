/* Writes features_libxlsxwriter.xlsx with Debian's libxlsxwriter: the
 * features users' files carry as libxlsxwriter writes them: rich strings,
 * inline strings (constant-memory mode is not used, so texts are shared),
 * number formats, dates, merges, outline groups, formulas with cached
 * results, an array formula, comments, hyperlinks, data validation,
 * conditional formatting, an autofilter, a table, defined names, frozen
 * panes and two sheets. Built and run by hand:
 *     gcc -o /tmp/make_features make_features_libxlsxwriter.c -lxlsxwriter
 *     /tmp/make_features features_libxlsxwriter.xlsx
 */
#include <stdio.h>
#include <xlsxwriter.h>

/* Fills a twelve-row data sheet, then a small summary whose fixed numbers follow from that data,
   so the loops and the cached results must change together. Row and column arguments count from
   zero, while the formula texts use cell references that count from one. The formats come first
   because the later writes refer to them. The workbook is written out and freed by workbook_close,
   whose result decides between exit codes 0 and 1; wrong usage gives 2. */
int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_features OUTPUT.xlsx\n");
        return 2;
    }
    lxw_workbook* wb = workbook_new(argv[1]);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Elements");
    lxw_worksheet* sum = workbook_add_worksheet(wb, "Summary");
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* italic = workbook_add_format(wb);
    format_set_italic(italic);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00 [$EUR]");
    lxw_format* red = workbook_add_format(wb);
    format_set_bg_color(red, 0xFFC7CE);

    const char* heads[] = {"Id", "Kind", "Length", "Cost", "Built", "Area"};
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(ws, 0, c, heads[c], bold);
    const char* kinds[] = {"Wall", "Slab", "Beam", "Column"};
    /* Row 0 holds the headings, so r serves as both the zero-based row and the Id. The index r % 4
       starts at "Slab" and reaches "Wall" at r = 4, which gives each kind exactly three of the
       twelve rows. */
    for (int r = 1; r <= 12; ++r) {
        worksheet_write_number(ws, r, 0, r, NULL);
        worksheet_write_string(ws, r, 1, kinds[r % 4], NULL);
        worksheet_write_number(ws, r, 2, 1.5 * r, NULL);
        worksheet_write_number(ws, r, 3, 100.25 * r, money);
        /* The remainder keeps the month within 1 to 12: r = 11 gives 12 December, and r = 12 wraps
           to 13 January. */
        lxw_datetime when = {2023, 1 + r % 12, 1 + r, 0, 0, 0};
        worksheet_write_datetime(ws, r, 4, &when, date);
        char formula[32];
        snprintf(formula, sizeof formula, "=C%d*2", r + 1);
        /* The library does not calculate formulas, so the result is passed along: for r = 2 the
           text is =C3*2, C3 holds 3 and the cached value is 6. */
        worksheet_write_formula_num(ws, r, 5, formula, NULL, 3.0 * r);
    }
    lxw_row_col_options level = {0, 1, 0};
    for (int r = 2; r <= 6; ++r)
        worksheet_set_row_opt(ws, r, LXW_DEF_ROW_HEIGHT, NULL, &level);
    worksheet_set_column_opt(ws, 2, 3, 12, NULL, &level);
    worksheet_freeze_panes(ws, 1, 0);
    worksheet_autofilter(ws, 0, 0, 12, 5);
    worksheet_merge_range(ws, 14, 0, 15, 2, "Merged notes", NULL);
    lxw_rich_string_tuple part1 = {.format = NULL, .string = "plain and "};
    lxw_rich_string_tuple part2 = {.format = bold, .string = "bold"};
    lxw_rich_string_tuple part3 = {.format = italic, .string = " and italic"};
    /* The library finds the end of the fragments by the closing NULL. */
    lxw_rich_string_tuple* rich[] = {&part1, &part2, &part3, NULL};
    worksheet_write_rich_string(ws, 17, 0, rich, NULL);
    worksheet_write_comment(ws, 17, 0, "A rich text cell");
    worksheet_write_url(ws, 18, 0, "https://example.com/model", NULL);
    worksheet_write_url(ws, 19, 0, "internal:Summary!A1", NULL);
    worksheet_write_boolean(ws, 20, 0, 1, NULL);
    worksheet_write_formula_num(ws, 21, 0, "=1/0", NULL, 0);

    lxw_data_validation dv = {.validate = LXW_VALIDATION_TYPE_INTEGER,
                              .criteria = LXW_VALIDATION_CRITERIA_BETWEEN,
                              .minimum_number = 1,
                              .maximum_number = 100};
    worksheet_data_validation_range(ws, 1, 0, 12, 0, &dv);
    lxw_conditional_format cf = {.type = LXW_CONDITIONAL_TYPE_CELL,
                                 .criteria = LXW_CONDITIONAL_CRITERIA_GREATER_THAN,
                                 .value = 10,
                                 .format = red};
    /* The lengths are 1.5 * r, so the rule first applies at r = 7 with 10.5; r = 6 gives 9 and
       stays plain. */
    worksheet_conditional_format_range(ws, 1, 2, 12, 2, &cf);

    worksheet_write_string(sum, 0, 0, "Kind", bold);
    worksheet_write_string(sum, 0, 1, "Count", bold);
    for (int k = 0; k < 4; ++k) {
        worksheet_write_string(sum, k + 1, 0, kinds[k], NULL);
        worksheet_write_number(sum, k + 1, 1, 3, NULL);
    }
    lxw_table_options table = {.name = "Kinds"};
    worksheet_add_table(sum, 0, 0, 4, 1, &table);
    /* The four counts are 3 each, so the cached sum of squares is 4 * 9 = 36. */
    worksheet_write_array_formula_num(sum, 0, 3, 0, 3, "{=SUM(B2:B5*B2:B5)}", NULL, 36);
    workbook_define_name(wb, "AllKinds", "=Summary!$A$2:$A$5");
    /* The sheet prefix makes this name local to Elements, whereas AllKinds belongs to the whole
       workbook. */
    workbook_define_name(wb, "Elements!Lengths", "=Elements!$C$2:$C$13");
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
