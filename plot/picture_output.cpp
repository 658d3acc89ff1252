#include "plot/picture_output.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/temporary_file.h"
#include "stream/message_text.h"
#include "results/function_catalogue.h"

namespace sdof_frf {

namespace fs = std::filesystem;

picture_target prepare_picture(const plot_options& options, const error_channel& errors)
{
    picture_target target;
    std::error_code error;
    if (fs::is_directory(options.output, error)) {
        target.status = 1;
        report_error(errors, {shown_safely(options.output), ": is a directory"});
        return target;
    }
    const bool output_exists = fs::exists(options.output, error);
    for (const std::string& folder : options.folders) {
        for (output_slot slot : all_output_slots) {
            const std::string input = folder + "/" + result_file_name(slot);
            if (output_exists && fs::exists(input, error) && fs::equivalent(options.output, input, error)) {
                target.status = 2;
                report_error(errors, {"--output ", shown_safely(options.output), " names the result file ",
                                      result_file_name(slot), ", which the picture would overwrite"});
                return target;
            }
        }
    }
    temporary_file drawing = create_temporary_file_beside(options.output);
    if (drawing.path.empty()) {
        target.status = 1;
        report_system_error(errors, {"cannot write the picture ", shown_safely(options.output), ": "}, drawing.error);
        return target;
    }
    target.drawing_path = drawing.path;
    return target;
}

bool put_picture_in_place(const picture_target& target, const std::string& output, const error_channel& errors)
{
    std::error_code error;
    fs::rename(target.drawing_path, output, error);
    if (!error) return true;
    report_system_error(errors, {"cannot write the picture ", shown_safely(output), ": "}, error.value());
    discard_picture(target);
    return false;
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

bool set_picture_title(const picture_target& target, const std::string& title, const error_channel& errors)
{
    std::ifstream in(target.drawing_path, std::ios::binary);
    std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string gnuplot_title = "<title>Gnuplot</title>";
    const std::size_t at = picture.find(gnuplot_title);
    if (at == std::string::npos) return true;  // a gnuplot that names it otherwise: left as it is
    picture.replace(at, gnuplot_title.size(), "<title>" + as_xml_text(title) + "</title>");
    std::ofstream out(target.drawing_path, std::ios::binary | std::ios::trunc);
    out.write(picture.data(), static_cast<std::streamsize>(picture.size()));
    out.close();
    if (!out) {
        report_error(errors, {"cannot write the picture ", shown_safely(target.drawing_path)});
        return false;
    }
    return true;
}

void discard_picture(const picture_target& target)
{
    std::error_code ignored;
    if (!target.drawing_path.empty()) fs::remove(target.drawing_path, ignored);
}

}  // namespace sdof_frf
