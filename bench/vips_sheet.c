/* The contact-sheet comparison for bench/export_bench.sh: the same grid of
 * photographs made in one process with the libvips C API.
 *
 *   vips_sheet OUT COLUMNS ROWS WIDTH HEIGHT MARGIN [--captions] PHOTO...
 *
 * Each photograph is shrunk with vips_thumbnail (JPEG shrink-on-load, then a
 * resize) into its cell, optionally with its file name underneath, the cells
 * are joined into a grid centred on a white page of WIDTH x HEIGHT pixels and
 * the page is written to OUT; the suffix picks the format, so "sheet.png" or
 * "sheet.jpg[Q=75]" both work. Nothing is computed until the save pulls the
 * pixels through, and then libvips spreads the work over its worker threads
 * (one per core unless VIPS_CONCURRENCY says otherwise).
 *
 * Built by the benchmark script:  cc -O2 vips_sheet.c $(pkg-config --cflags --libs vips)
 */
#include <vips/vips.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int parse_count(const char *text, const char *what, int min, int max, int *out)
{
    char *end = NULL;
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (errno || end == text || *end || v < min || v > max) {
        fprintf(stderr, "vips_sheet: %s must be a whole number from %d to %d, not \"%s\"\n",
                what, min, max, text);
        return -1;
    }
    *out = (int)v;
    return 0;
}

static const char *base_name(const char *path)
{
    const char *slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

/* One cell: the thumbnail, with the caption below it when asked for. The
 * result is 3-band sRGB so that every cell joins with every other. */
static int make_cell(VipsObject *scope, const char *path, int cell_w, int cell_h, int captions,
                     VipsArrayDouble *white, VipsImage **out)
{
    VipsImage **t = (VipsImage **)vips_object_local_array(scope, 6);
    int caption_h = 0;

    if (captions) {
        /* Black text on white, about 9 pt at 300 dpi, clipped to the cell. */
        if (vips_text(&t[0], base_name(path), "font", "Liberation Sans 9", "dpi", 300,
                      "width", cell_w, NULL) ||
            vips_invert(t[0], &t[1], NULL))
            return -1;
        VipsImage *grey[3] = {t[1], t[1], t[1]};
        if (vips_bandjoin(grey, &t[2], 3, NULL))
            return -1;
        caption_h = t[2]->Ysize + 8;
    }
    if (cell_h - caption_h < 16) {
        vips_error("vips_sheet", "cells of %dx%d pixels are too small", cell_w, cell_h);
        return -1;
    }
    /* "size", VIPS_SIZE_DOWN: never enlarge a small photograph. */
    if (vips_thumbnail(path, &t[3], cell_w, "height", cell_h - caption_h, "size",
                       VIPS_SIZE_DOWN, NULL) ||
        vips_colourspace(t[3], &t[4], VIPS_INTERPRETATION_sRGB, NULL))
        return -1;
    VipsImage *photo = t[4];
    if (photo->Bands == 4) {  /* alpha: flatten onto the white page */
        if (vips_flatten(photo, &t[5], "background", white, NULL))
            return -1;
        photo = t[5];
    }
    if (!captions) {
        *out = photo;
        g_object_ref(photo);
        return 0;
    }
    return vips_join(photo, t[2], out, VIPS_DIRECTION_VERTICAL, "expand", TRUE, "shim", 8,
                     "align", VIPS_ALIGN_CENTRE, "background", white, NULL);
}

/* The cells are made side by side, one photograph per task on a pool of
 * one worker per core: a lazy pipeline alone decodes each JPEG on a single
 * thread and leaves most cores idle. */
typedef struct {
    const char *const *paths;
    int cell_w, cell_h, captions;
    VipsArrayDouble *white;
    VipsImage **cells;
    gint failed;
} CellJobs;

static void cell_task(gpointer data, gpointer user)
{
    CellJobs *jobs = user;
    const int i = GPOINTER_TO_INT(data) - 1;
    VipsObject *scope = VIPS_OBJECT(vips_image_new());
    VipsImage *cell = NULL;
    if (make_cell(scope, jobs->paths[i], jobs->cell_w, jobs->cell_h, jobs->captions,
                  jobs->white, &cell) ||
        !(jobs->cells[i] = vips_image_copy_memory(cell)))
        g_atomic_int_set(&jobs->failed, 1);
    if (cell)
        g_object_unref(cell);
    g_object_unref(scope);
}

int main(int argc, char **argv)
{
    if (VIPS_INIT(argv[0]))
        vips_error_exit(NULL);
    if (argc < 8) {
        fprintf(stderr,
                "usage: vips_sheet OUT COLUMNS ROWS WIDTH HEIGHT MARGIN [--captions] PHOTO...\n");
        return 2;
    }
    const char *out_name = argv[1];
    int cols, rows, width, height, margin;
    if (parse_count(argv[2], "COLUMNS", 1, 100, &cols) ||
        parse_count(argv[3], "ROWS", 1, 100, &rows) ||
        parse_count(argv[4], "WIDTH", 1, 100000, &width) ||
        parse_count(argv[5], "HEIGHT", 1, 100000, &height) ||
        parse_count(argv[6], "MARGIN", 0, 10000, &margin))
        return 2;
    int first = 7;
    int captions = 0;
    if (strcmp(argv[first], "--captions") == 0) {
        captions = 1;
        ++first;
    }
    const int photos = argc - first;
    if (photos < 1 || photos > cols * rows) {
        fprintf(stderr, "vips_sheet: %d photographs do not fit one sheet of %dx%d\n", photos,
                cols, rows);
        return 2;
    }
    if (2 * margin >= width || 2 * margin >= height) {
        fprintf(stderr, "vips_sheet: the margin leaves no room on the page\n");
        return 2;
    }
    const int gap = margin / 2;
    const int cell_w = (width - 2 * margin) / cols - gap;
    const int cell_h = (height - 2 * margin) / rows - gap;

    VipsObject *scope = VIPS_OBJECT(vips_image_new());
    VipsArrayDouble *white = vips_array_double_newv(3, 255.0, 255.0, 255.0);
    VipsImage **cells = (VipsImage **)vips_object_local_array(scope, photos);
    VipsImage **t = (VipsImage **)vips_object_local_array(scope, 3);

    CellJobs jobs = {(const char *const *)argv + first, cell_w, cell_h, captions, white, cells, 0};
    GThreadPool *pool = g_thread_pool_new(cell_task, &jobs, vips_concurrency_get(), FALSE, NULL);
    for (int i = 0; i < photos; ++i)
        g_thread_pool_push(pool, GINT_TO_POINTER(i + 1), NULL);
    g_thread_pool_free(pool, FALSE, TRUE);  /* waits for every task */
    int status = g_atomic_int_get(&jobs.failed);
    /* Every cell is centred in a slot of cell + gap; the grid is then
     * centred on the page. */
    if (!status &&
        (vips_arrayjoin(cells, &t[0], photos, "across", cols, "hspacing", cell_w + gap,
                        "vspacing", cell_h + gap, "halign", VIPS_ALIGN_CENTRE, "valign",
                        VIPS_ALIGN_CENTRE, "background", white, NULL) ||
         vips_embed(t[0], &t[1], (width - t[0]->Xsize) / 2, (height - t[0]->Ysize) / 2, width,
                    height, "extend", VIPS_EXTEND_BACKGROUND, "background", white, NULL)))
        status = 1;
    /* 300 dpi in the file, given as pixels per millimetre. */
    if (!status && (vips_copy(t[1], &t[2], "xres", 300 / 25.4, "yres", 300 / 25.4, NULL) ||
                    vips_image_write_to_file(t[2], out_name, NULL)))
        status = 1;
    if (status)
        fprintf(stderr, "vips_sheet: %s", vips_error_buffer());

    vips_area_unref(VIPS_AREA(white));
    g_object_unref(scope);
    vips_shutdown();
    return status;
}
