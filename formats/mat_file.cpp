#include "formats/mat_file.h"

#include <cmath>
#include <memory>
#include <vector>

#include <matio.h>

#include "stream/message_text.h"

namespace sdof_frf {

namespace {

struct closing_mat {
    void operator()(mat_t* mat) const { Mat_Close(mat); }
};
struct freeing_variable {
    void operator()(matvar_t* variable) const { Mat_VarFree(variable); }
};
using mat_file = std::unique_ptr<mat_t, closing_mat>;
using mat_variable = std::unique_ptr<matvar_t, freeing_variable>;

std::string class_name(const matvar_t& variable)
{
    switch (variable.class_type) {
    case MAT_C_DOUBLE: return "double";
    case MAT_C_SINGLE: return "single";
    case MAT_C_CHAR: return "char";
    case MAT_C_STRUCT: return "struct";
    case MAT_C_CELL: return "cell";
    case MAT_C_INT8: return "int8";
    case MAT_C_UINT8: return "uint8";
    case MAT_C_INT16: return "int16";
    case MAT_C_UINT16: return "uint16";
    case MAT_C_INT32: return "int32";
    case MAT_C_UINT32: return "uint32";
    case MAT_C_INT64: return "int64";
    case MAT_C_UINT64: return "uint64";
    case MAT_C_SPARSE: return "sparse";
    default: return "other";
    }
}

// "H (1000×1 complex double)".
std::string described(const matvar_t& variable)
{
    std::string size;
    for (int i = 0; i < variable.rank; ++i) size += (i > 0 ? "×" : "") + std::to_string(variable.dims[i]);
    return shown_safely(variable.name ? variable.name : "?") + " (" + size + (variable.isComplex ? " complex " : " ") +
           class_name(variable) + ")";
}

// Every variable the file holds, for a message.
std::string listing(mat_t* mat)
{
    Mat_Rewind(mat);
    std::string list;
    while (mat_variable variable{Mat_VarReadNextInfo(mat)}) list += (list.empty() ? "" : ", ") + described(*variable);
    return list.empty() ? "no variable" : list;
}

// The number of elements of a vector (one dimension 1, or none), or 0 for anything else.
std::size_t vector_length(const matvar_t& variable)
{
    std::size_t length = 1, longer = 0;
    for (int i = 0; i < variable.rank; ++i) {
        length *= variable.dims[i];
        longer += variable.dims[i] > 1;
    }
    const bool numeric = variable.class_type == MAT_C_DOUBLE || variable.class_type == MAT_C_SINGLE;
    return numeric && longer <= 1 ? length : 0;
}

double element(const void* data, const matvar_t& variable, std::size_t index)
{
    return variable.class_type == MAT_C_SINGLE ? static_cast<double>(static_cast<const float*>(data)[index])
                                               : static_cast<const double*>(data)[index];
}

}  // namespace

bool mat_files_readable() { return true; }

reading_outcome read_measured_mat(const std::string& path, const std::optional<mat_variables>& variables,
                                  measured_frf& measured, const error_channel& errors)
{
    mat_file mat{Mat_Open(path.c_str(), MAT_ACC_RDONLY)};
    if (!mat) {
        report_error(errors, {shown_safely(path), ": not a MATLAB file that can be read (level 5 or 7.3)"});
        return reading_outcome::bad_input;
    }
    const std::string shown = shown_safely(path);
    if (!variables) {
        report_error(errors, {shown, " is a MATLAB file: name its frequency vector and its complex response vector "
                                     "with --mat-variables FREQ,H; it holds ", listing(mat.get())});
        return reading_outcome::bad_command_line;
    }
    mat_variable frequency{Mat_VarRead(mat.get(), variables->frequency.c_str())};
    mat_variable response{Mat_VarRead(mat.get(), variables->response.c_str())};
    const std::size_t length = frequency ? vector_length(*frequency) : 0;
    std::string wrong;
    if (!frequency || !response)
        wrong = "does not hold " + shown_safely(!frequency ? variables->frequency : variables->response);
    else if (length == 0 || frequency->isComplex)
        wrong = "holds " + described(*frequency) + ", not a real vector of frequencies";
    else if (vector_length(*response) == 0 || !response->isComplex)
        wrong = "holds " + described(*response) + ", not a complex vector";
    else if (vector_length(*response) != length)
        wrong = "holds vectors of " + std::to_string(length) + " and " + std::to_string(vector_length(*response)) +
                " elements";
    if (!wrong.empty()) {
        report_error(errors, {shown, " ", wrong, "; it holds ", listing(mat.get())});
        return reading_outcome::bad_command_line;
    }
    const auto* split = static_cast<const mat_complex_split_t*>(response->data);
    for (std::size_t i = 0; i < length; ++i) {
        measured.frequency.push_back(element(frequency->data, *frequency, i) + 0.0);
        measured.real.push_back(element(split->Re, *response, i));
        measured.imag.push_back(element(split->Im, *response, i));
        if (const std::string problem = frequency_problem(measured, i); !problem.empty()) {
            report_error(errors, {shown, ", ", shown_safely(variables->frequency), "(", std::to_string(i + 1), "): ", problem});
            return reading_outcome::bad_input;
        }
    }
    measured.record_name = variables->response;
    return reading_outcome::read;
}

}  // namespace sdof_frf
