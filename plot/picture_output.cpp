/*
 * Prepares the picture's output file and puts a title into what gnuplot wrote there.
 * prepare_picture refuses an output that is the same file as an input table, or as any result file
 * in the given folders, and only then hands over to prepare_replaced_output. set_picture_title
 * later reads the file at picture.writing_path whole, changes it and writes it back.
 */
#include "plot/picture_output.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file_identity.h"
#include "results/function_catalogue.h"
#include "stream/message_text.h"

namespace sdof_frf {

int prepare_picture(const plot_options& options, replaced_output& picture, const error_channel& errors)
{
    // Files are compared by identity, not by name, so two spellings of one file are caught; the
    // checks apply only when the output already exists.
    const file_identity output = identify_file(options.output);
    for (const std::string& folder : options.folders) {
        // An entry in `folders` may itself be a table file, which is checked directly.
        if (output.exists && std::filesystem::is_regular_file(folder) && identify_file(folder) == output) {
            report_error(errors, {"--output ", shown_safely(options.output), " names the table ", shown_safely(folder),
                                  ", which the picture would overwrite"});
            // The function returns 2 without preparing any output.
            return 2;
        }
        for (output_slot slot : all_output_slots) {
            if (output.exists && identify_file(folder + "/" + result_file_name(slot)) == output) {
                report_error(errors, {"--output ", shown_safely(options.output), " names the result file ",
                                      result_file_name(slot), ", which the picture would overwrite"});
                return 2;
            }
        }
    }
    return prepare_replaced_output(options.output, "the picture", picture, errors);
}

namespace {

// Text as XML character data: the five characters with a meaning of their own as references.
std::string as_xml_text(std::string_view text)
{
    std::string xml;
    for (char c : text) {
        switch (c) {
        case '&': xml += "&amp;"; break;
        case '<': xml += "&lt;"; break;
        case '>': xml += "&gt;"; break;
        case '"': xml += "&quot;"; break;
        case '\'': xml += "&apos;"; break;
        default: xml += c;
        }
    }
    return xml;
}

}  // namespace

bool set_picture_title(const replaced_output& picture, const std::string& title, const error_channel& errors)
{
    std::ifstream in(picture.writing_path, std::ios::binary);
    std::string drawn((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string gnuplot_title = "<title>Gnuplot</title>";
    const std::size_t at = drawn.find(gnuplot_title);
    // When that title is not found, the file is left untouched and the call still succeeds.
    if (at == std::string::npos) return true;  // a gnuplot that names it otherwise: left as it is
    // Only the first occurrence is replaced, and the title is escaped so that characters such as <
    // cannot break the markup.
    drawn.replace(at, gnuplot_title.size(), "<title>" + as_xml_text(title) + "</title>");
    std::ofstream out(picture.writing_path, std::ios::binary | std::ios::trunc);
    out.write(drawn.data(), static_cast<std::streamsize>(drawn.size()));
    out.close();
    // The stream is checked after close, so a failed final flush is reported too.
    if (!out) {
        report_error(errors, {"cannot write the picture ", shown_safely(picture.writing_path)});
        return false;
    }
    return true;
}

}  // namespace sdof_frf
