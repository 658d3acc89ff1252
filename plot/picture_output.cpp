#include "plot/picture_output.h"

#include <filesystem>

#include "platform/system_reason.h"
#include "platform/temporary_file.h"
#include "plot/message_text.h"
#include "results/function_catalogue.h"

namespace sdof_frf {

namespace fs = std::filesystem;

picture_target prepare_picture(const plot_options& options)
{
    picture_target target;
    std::error_code error;
    if (fs::is_directory(options.output, error)) {
        target.status = 1;
        target.problem = shown_safely(options.output) + ": is a directory";
        return target;
    }
    const bool output_exists = fs::exists(options.output, error);
    for (int slot = 1; slot <= result_file_count; ++slot) {
        const std::string input = options.folder + "/" + result_file_name(slot);
        if (output_exists && fs::exists(input, error) && fs::equivalent(options.output, input, error)) {
            target.status = 2;
            target.problem = "--output " + shown_safely(options.output) + " names the result file " +
                             result_file_name(slot) + ", which the picture would overwrite";
            return target;
        }
    }
    temporary_file drawing = create_temporary_file_beside(options.output);
    if (drawing.path.empty()) {
        target.status = 1;
        target.problem =
            "cannot write the picture " + shown_safely(options.output) + ": " + system_reason(drawing.error).text;
        return target;
    }
    target.drawing_path = drawing.path;
    return target;
}

bool put_picture_in_place(const picture_target& target, const std::string& output, std::string& problem)
{
    std::error_code error;
    fs::rename(target.drawing_path, output, error);
    if (!error) return true;
    problem = "cannot write the picture " + shown_safely(output) + ": " + error.message();
    discard_picture(target);
    return false;
}

void discard_picture(const picture_target& target)
{
    std::error_code ignored;
    if (!target.drawing_path.empty()) fs::remove(target.drawing_path, ignored);
}

}  // namespace sdof_frf
