/* Writes drawings_libxlsxwriter.xlsx with Debian's libxlsxwriter: pictures
 * that link somewhere and pictures of the page header, as libxlsxwriter
 * writes them. Sheet "Pictures": a picture linking to a web page (with a
 * tip), one linking into the workbook, and a plain one showing the same
 * image; a comment (so the sheet has a note drawing besides the header's);
 * a header with a picture on the left and one in the centre, and a footer
 * with a picture on the right. Sheet "Target" is where the internal link
 * goes. Built and run by hand, from this folder:
 *     gcc -o /tmp/make_drawings make_drawings_libxlsxwriter.c -lxlsxwriter
 *     /tmp/make_drawings drawings_libxlsxwriter.xlsx
 * The pictures are pillow/picture_red.png and pillow/picture_green.png.
 */
#include <stdio.h>
#include <xlsxwriter.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_drawings OUTPUT.xlsx\n");
        return 2;
    }
    lxw_workbook* wb = workbook_new(argv[1]);
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Pictures");
    lxw_worksheet* target = workbook_add_worksheet(wb, "Target");
    worksheet_write_string(ws, 0, 0, "Pictures with links", NULL);
    worksheet_write_comment(ws, 0, 0, "The pictures below link somewhere");
    worksheet_write_string(target, 0, 0, "The internal link leads here", NULL);

    lxw_image_options web = {.url = "https://example.com/model?id=7", .tip = "The model"};
    worksheet_insert_image_opt(ws, 2, 1, "pillow/picture_red.png", &web);
    lxw_image_options inside = {.url = "internal:Target!A1"};
    worksheet_insert_image_opt(ws, 2, 5, "pillow/picture_green.png", &inside);
    worksheet_insert_image(ws, 10, 1, "pillow/picture_red.png");

    lxw_header_footer_options header = {.image_left = "pillow/picture_green.png",
                                        .image_center = "pillow/picture_red.png"};
    worksheet_set_header_opt(ws, "&L&G&C&G", &header);
    lxw_header_footer_options footer = {.image_right = "pillow/picture_green.png"};
    worksheet_set_footer_opt(ws, "&R&G", &footer);
    return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
