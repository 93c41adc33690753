/*
 * Draws sheets of cells as a PDF, one page per sheet, and hands the bytes to a callback as cairo
 * produces them. The font size and baseline are worked out once per form; each line is then split
 * into runs of neighbouring glyphs that share a face and width, and each run is drawn with every
 * character set on its own column. The fonts must have found a monospace font beforehand. The
 * result is 0 or an errno value, and the overload for a file descriptor only supplies a callback
 * that writes to it.
 */
#include "printer/modules/drawing/pdf_form_writer.h"

#include <cerrno>
#include <memory>
#include <string>

#include <cairo-pdf.h>
#include <unistd.h>

#include "text/utf8.h"

namespace hr::paper {

namespace {

// Carries the callback into cairo's C interface and its error number back out, since a cairo
// status can only say that a write failed. It refers to the callback, which must outlive it.
struct Sink {
    const PdfBytes& out;
    int error = 0;
};

cairo_status_t writeAll(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<Sink*>(closure);
    sink->error = sink->out({data, length});
    return sink->error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

struct SurfaceCloser {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextCloser {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// One line's run of glyphs in the same face and width, each at its own cell.
struct Run {
    // The column of the first glyph; glyph number i starts at column first + i * cells.
    std::size_t first = 0;
    std::size_t cells = 0;  // the cells each glyph takes: 1, or 2 when wide
    cairo_font_face_t* face = nullptr;
    std::u32string glyphs;
};

class PageDrawer {
public:
    PageDrawer(cairo_t* cr, const FormPlacement& form, MonospaceFonts& fonts) : cr_(cr), form_(form), fonts_(fonts) {
        // Without hinting, advances grow in proportion to the font size, which the measurement at
        // size 1 below relies on.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_set_font_options(cr_, options);
        cairo_font_options_destroy(options);
        // The monospace font's own advance sets the size that makes it exactly one column wide.
        cairo_set_font_face(cr_, fonts_.monospace());
        cairo_set_font_size(cr_, 1);
        cairo_text_extents_t zero{};
        cairo_text_extents(cr_, "0", &zero);
        // With a cell 7.2 wide and an advance of 0.6 at size 1, the size becomes 12. A font that
        // reports no advance for the zero gets the line height as its size, which avoids a
        // division by zero.
        size_ = zero.x_advance > 0 ? form_.cellWidth / zero.x_advance : form_.lineHeight;
        cairo_set_font_size(cr_, size_);
        cairo_font_extents_t extents{};
        cairo_font_extents(cr_, &extents);
        // The font's height centred on the line.
        baseline_ = (form_.lineHeight - extents.ascent - extents.descent) / 2 + extents.ascent;
    }

    void draw(const Page& page) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        for (std::size_t row = 0; row < page.size(); ++row) {
            const double baseline = form_.top + static_cast<double>(row) * form_.lineHeight + baseline_;
            for (const Run& run : runs(page[row])) drawRun(run, baseline);
        }
    }

private:
    // Blanks are not drawn but still take their column, so they end a run: "AB C" gives "AB" at
    // column 0 and "C" at column 3. Two wide glyphs at columns 0 and 2 stay together, as 0 + 1 * 2
    // is the second one's column.
    std::vector<Run> runs(const Line& line) {
        std::vector<Run> found;
        for (std::size_t column = 0; column < line.size();) {
            const Cell& cell = line[column];
            const std::size_t cells = cell.wide ? 2 : 1;
            if (cell.glyph != U' ') {
                cairo_font_face_t* face = fonts_.faceFor(cell.glyph);
                Run* last = found.empty() ? nullptr : &found.back();
                if (!last || last->face != face || last->cells != cells ||
                    last->first + last->glyphs.size() * last->cells != column) {
                    found.push_back({column, cells, face, {}});
                    last = &found.back();
                }
                last->glyphs += cell.glyph;
            }
            column += cells;
        }
        return found;
    }

    void drawRun(const Run& run, double baseline) {
        std::string text;
        for (const char32_t c : run.glyphs) text += utf8::encode(c).view();
        cairo_save(cr_);
        // The move comes before the scaling, so the run's starting column is measured in single
        // cells and is not doubled.
        cairo_translate(cr_, form_.left + static_cast<double>(run.first) * form_.cellWidth, baseline);
        // Double width: the same glyphs, twice as wide.
        cairo_scale(cr_, static_cast<double>(run.cells), 1);
        cairo_set_font_face(cr_, run.face);
        cairo_set_font_size(cr_, size_);
        // Fetched after the scale, face and size are set, since a scaled font is bound to all
        // three.
        cairo_scaled_font_t* font = cairo_get_scaled_font(cr_);
        cairo_glyph_t* glyphs = nullptr;
        int glyphCount = 0;
        cairo_text_cluster_t* clusters = nullptr;
        int clusterCount = 0;
        cairo_text_cluster_flags_t flags{};
        if (cairo_scaled_font_text_to_glyphs(font, 0, 0, text.data(), static_cast<int>(text.size()), &glyphs,
                                             &glyphCount, &clusters, &clusterCount, &flags) == CAIRO_STATUS_SUCCESS) {
            // Each character's glyphs start at its own column, whatever the font's advances.
            int glyph = 0;
            for (int character = 0; character < clusterCount; ++character) {
                // Subtracting the first glyph's x keeps the offsets between glyphs of one
                // character while moving them together. The step is one cell even in a wide run,
                // because the scale doubles it: character 2 is put at 2 cells and appears 4 cells
                // from the run's start.
                const double start = glyph < glyphCount ? glyphs[glyph].x : 0;
                for (int i = 0; i < clusters[character].num_glyphs && glyph < glyphCount; ++i, ++glyph) {
                    glyphs[glyph].x = glyphs[glyph].x - start + character * form_.cellWidth;
                    glyphs[glyph].y = 0;
                }
            }
            // The text and clusters go along with the glyphs so that the PDF can map them back to
            // characters for searching and copying.
            cairo_show_text_glyphs(cr_, text.data(), static_cast<int>(text.size()), glyphs, glyphCount, clusters,
                                   clusterCount, flags);
        }
        cairo_glyph_free(glyphs);
        cairo_text_cluster_free(clusters);
        cairo_restore(cr_);
    }

    cairo_t* cr_;
    const FormPlacement& form_;
    MonospaceFonts& fonts_;
    double size_ = 0;
    // Distance from a line's top down to its baseline. For a line height of 12, an ascent of 10
    // and a descent of 4 it is (12 - 14) / 2 + 10 = 9, so a font taller than the line overhangs
    // equally above and below.
    double baseline_ = 0;
};

}  // namespace

int writePdfForm(const PdfBytes& out, const std::vector<Page>& sheets, const Paper& paper, MonospaceFonts& fonts,
                 const std::string& title) {
    Sink sink{out};
    // Declared after the sink, so it is destroyed first: cairo holds the sink's address and may
    // write through it until the surface is finished.
    const std::unique_ptr<cairo_surface_t, SurfaceCloser> surface(
        cairo_pdf_surface_create_for_stream(writeAll, &sink, paper.width, paper.height));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "HEARTHRECKONER");
    {
        const std::unique_ptr<cairo_t, ContextCloser> cr(cairo_create(surface.get()));
        const FormPlacement form = placeForm(paper);
        PageDrawer drawer(cr.get(), form, fonts);
        for (const Page& sheet : sheets) {
            drawer.draw(sheet);
            // Ends the page and starts the next one empty, so a blank sheet still gets its page.
            cairo_show_page(cr.get());
        }
    }
    // Finishing writes out what is left of the document, so errors are looked at only afterwards.
    // The callback's own error number goes first, as it is more exact than EIO.
    cairo_surface_finish(surface.get());
    if (sink.error != 0) return sink.error;
    return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS ? 0 : EIO;
}

int writePdfForm(int fd, const std::vector<Page>& sheets, const Paper& paper, MonospaceFonts& fonts,
                 const std::string& title) {
    const PdfBytes toFile = [fd](std::span<const unsigned char> bytes) {
        while (!bytes.empty()) {
            // A write may take only part of the bytes: of 4096 with 1000 taken, the remaining 3096
            // go round again. A write that takes nothing is reported as EIO, as repeating it might
            // never end. The descriptor is left open for the caller.
            const ssize_t written = ::write(fd, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return written < 0 ? errno : EIO;
            bytes = bytes.subspan(static_cast<std::size_t>(written));
        }
        return 0;
    };
    return writePdfForm(toFile, sheets, paper, fonts, title);
}

}  // namespace hr::paper
