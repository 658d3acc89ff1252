/*
 * Reads MATLAB files through libmatio into measured_frf records: a frequency vector with a complex
 * response vector (read_measured_mat), or each column or row of a complex matrix in turn, handed
 * to a callback (read_each_mat_column). In a 7.3 file, a variable that libmatio does not see as
 * double or single is read again straight through HDF5, as a float dataset or a compound of two
 * float members. Every frequency is checked against those before it as it is read. Messages that
 * reject the file's variables list what the file holds; unique_ptr deleters close the file and
 * free each variable.
 */
#include "formats/mat_file.h"

#include <cmath>
#include <memory>
#include <vector>

#include <hdf5.h>
#include <matio.h>

#include "stream/message_text.h"

namespace sdof_frf {

namespace {

// Deleter so that a mat_file closes its file when it goes out of scope.
struct closing_mat {
    void operator()(mat_t* mat) const { Mat_Close(mat); }
};
// Deleter so that each variable read is freed when its mat_variable goes.
struct freeing_variable {
    void operator()(matvar_t* variable) const { Mat_VarFree(variable); }
};
using mat_file = std::unique_ptr<mat_t, closing_mat>;
using mat_variable = std::unique_ptr<matvar_t, freeing_variable>;

// Only for messages; any class not listed is shown as "other".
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
    // Dimensions are joined with "×", so dims {1000, 1} give "1000×1".
    std::string size;
    for (int i = 0; i < variable.rank; ++i) size += (i > 0 ? "×" : "") + std::to_string(variable.dims[i]);
    return shown_safely(variable.name ? variable.name : "?") + " (" + size + (variable.isComplex ? " complex " : " ") +
           class_name(variable) + ")";
}

// Every variable the file holds, for a message.
std::string listing(mat_t* mat)
{
    // Rewinds so that the list starts at the first variable whatever was read before; each
    // variable's info is freed as the loop moves on, and the loop ends when no more is read.
    Mat_Rewind(mat);
    std::string list;
    while (mat_variable variable{Mat_VarReadNextInfo(mat)}) list += (list.empty() ? "" : ", ") + described(*variable);
    return list.empty() ? "no variable" : list;
}

// The number of elements of a vector (one dimension 1, or none), or 0 for anything else.
std::size_t vector_length(const matvar_t& variable)
{
    // Examples: 1×1000 gives 1000 (one dimension above 1); 3×4 gives 0 (two); 1×1 gives 1; 0×1
    // gives 0. Classes other than double or single give 0.
    std::size_t length = 1, longer = 0;
    for (int i = 0; i < variable.rank; ++i) {
        length *= variable.dims[i];
        longer += variable.dims[i] > 1;
    }
    const bool numeric = variable.class_type == MAT_C_DOUBLE || variable.class_type == MAT_C_SINGLE;
    return numeric && longer <= 1 ? length : 0;
}

// Only double and single are handled; callers check the class before they read.
double element(const void* data, const matvar_t& variable, std::size_t index)
{
    return variable.class_type == MAT_C_SINGLE ? static_cast<double>(static_cast<const float*>(data)[index])
                                               : static_cast<const double*>(data)[index];
}

// A vector of a MATLAB 7.3 file (HDF5) as h5py writes it, without MATLAB's class attribute,
// which libmatio then does not know: floating point (real), or a compound of two floating-point
// members named real and imag (or r and i, h5py's default) (complex). Empty where the dataset
// is none such.
struct hdf5_vector {
    // real is filled for both kinds, imag only for a compound; an empty real tells the caller
    // nothing was read.
    std::vector<double> real, imag;
    bool complex = false;
    std::string why_not;  // where it is none such: what it is
};

// Closes an HDF5 identifier with its own closing function.
template <herr_t (*close)(hid_t)>
struct hdf5_handle {
    // A negative id means the open failed, so the destructor skips the close.
    hid_t id;
    explicit hdf5_handle(hid_t opened) : id(opened) {}
    ~hdf5_handle()
    {
        if (id >= 0) close(id);
    }
    hdf5_handle(const hdf5_handle&) = delete;
    hdf5_handle& operator=(const hdf5_handle&) = delete;
};

hdf5_vector read_hdf5_vector(const std::string& path, const std::string& name)
{
    hdf5_vector found;
    // H5Fis_hdf5 gives 0 or less both for a file that is not HDF5 and for one it cannot check.
    if (H5Fis_hdf5(path.c_str()) <= 0) {
        found.why_not = "the file is not HDF5 (MATLAB 7.3)";
        return found;
    }
    const hdf5_handle<H5Fclose> file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT));
    // The dataset is looked up by name at the file's root, and only where the file opened.
    const hdf5_handle<H5Dclose> dataset(file.id >= 0 ? H5Dopen2(file.id, ("/" + name).c_str(), H5P_DEFAULT) : -1);
    if (dataset.id < 0) {
        found.why_not = "no dataset of that name";
        return found;
    }
    const hdf5_handle<H5Tclose> type(H5Dget_type(dataset.id));
    // Any compound is taken as complex here; its member count, member types and names are checked
    // next.
    found.complex = H5Tget_class(type.id) == H5T_COMPOUND;
    if (!found.complex && H5Tget_class(type.id) != H5T_FLOAT) {
        found.why_not = "neither floating point nor a compound";
        return found;
    }
    if (found.complex && H5Tget_nmembers(type.id) != 2) {
        found.why_not = "not a compound of two members";
        return found;
    }
    std::string members[2];
    // Runs only for a compound; each member name is freed with HDF5's own function once copied.
    for (unsigned i = 0; i < (found.complex ? 2u : 0u); ++i) {
        char* member = H5Tget_member_name(type.id, i);
        members[i] = member ? member : "";
        H5free_memory(member);
        const hdf5_handle<H5Tclose> member_type(H5Tget_member_type(type.id, i));
        if (H5Tget_class(member_type.id) != H5T_FLOAT) {
            found.why_not = "a compound of members that are not floating point";
            return found;
        }
    }
    // The names must come in this order; a compound named imag, real is rejected.
    const bool named = (members[0] == "real" && members[1] == "imag") || (members[0] == "r" && members[1] == "i");
    if (found.complex && !named) {
        found.why_not = "a compound of " + members[0] + " and " + members[1] + ", not of real and imag (or r and i)";
        return found;
    }
    const hdf5_handle<H5Sclose> space(H5Dget_space(dataset.id));
    const int rank = H5Sget_simple_extent_ndims(space.id);
    // Up to eight dimensions are taken; a dataset of more is refused.
    hsize_t dimensions[8] = {};
    if (rank < 0 || rank > 8 || H5Sget_simple_extent_dims(space.id, dimensions, nullptr) < 0) {
        found.why_not = "a dataset of no simple shape";
        return found;
    }
    hsize_t length = 1;
    int longer = 0;
    for (int i = 0; i < rank; ++i) {
        length *= dimensions[i];
        longer += dimensions[i] > 1;
    }
    // A vector has at most one dimension above 1 and at least one element.
    if (longer > 1 || length == 0) {
        found.why_not = "not a vector";
        return found;
    }
    if (!found.complex) {
        found.real.resize(static_cast<std::size_t>(length));
        // Reading as native double converts whatever float the file stores; on failure real is
        // emptied so the caller does not take it as read.
        if (H5Dread(dataset.id, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, found.real.data()) < 0) {
            found.real.clear();
            found.why_not = "a dataset that HDF5 cannot read";
        }
        return found;
    }
    // Read as two doubles a point, whatever the file's floating-point members are.
    struct pair {
        double real, imag;
    };
    // A compound in memory with the file's member names: HDF5 matches members by name and converts
    // each to double.
    const hdf5_handle<H5Tclose> memory(H5Tcreate(H5T_COMPOUND, sizeof(pair)));
    H5Tinsert(memory.id, members[0].c_str(), HOFFSET(pair, real), H5T_NATIVE_DOUBLE);
    H5Tinsert(memory.id, members[1].c_str(), HOFFSET(pair, imag), H5T_NATIVE_DOUBLE);
    std::vector<pair> values(static_cast<std::size_t>(length));
    if (H5Dread(dataset.id, memory.id, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) < 0) {
        found.why_not = "a dataset that HDF5 cannot read";
        return found;
    }
    for (const pair& value : values) {
        found.real.push_back(value.real);
        found.imag.push_back(value.imag);
    }
    return found;
}

}  // namespace

// Reports that MAT files can be read.
bool mat_files_readable() { return true; }

reading_outcome read_each_mat_column(const std::string& path, const mat_variables& variables,
                                     const std::function<bool(measured_frf&)>& each, const error_channel& errors)
{
    // Stops HDF5 from printing its own error stack, as in read_measured_mat.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    mat_file mat{Mat_Open(path.c_str(), MAT_ACC_RDONLY)};
    const std::string shown = shown_safely(path);
    if (!mat) {
        report_error(errors, {shown, ": not a MATLAB file that can be read (level 5 or 7.3)"});
        return reading_outcome::bad_input;
    }
    mat_variable frequency{Mat_VarRead(mat.get(), variables.frequency.c_str())};
    mat_variable response{Mat_VarRead(mat.get(), variables.response.c_str())};
    // Zero where the frequency variable is missing, complex or no double or single vector, which
    // fails the check below.
    const std::size_t length = frequency && !frequency->isComplex ? vector_length(*frequency) : 0;
    const bool matrix = response && response->isComplex && response->rank == 2 &&
                        (response->class_type == MAT_C_DOUBLE || response->class_type == MAT_C_SINGLE);
    // Columns as long as the frequency vector (MATLAB stores a matrix column after column), or
    // else rows.
    const bool by_columns = matrix && response->dims[0] == length;
    // A square matrix matches by columns first, so rows are taken only where the columns do not
    // fit.
    const bool by_rows = matrix && !by_columns && response->dims[1] == length;
    if (length == 0 || !matrix || !(by_columns || by_rows)) {
        report_error(errors, {shown, ": --all-records takes the columns of a complex matrix ", shown_safely(variables.response),
                              " beside a real frequency vector ", shown_safely(variables.frequency),
                              " as long as its columns or rows; it holds ", listing(mat.get())});
        return reading_outcome::bad_command_line;
    }
    // count is the number of records: columns when read by columns, rows otherwise.
    const std::size_t rows = response->dims[0], count = by_columns ? response->dims[1] : response->dims[0];
    // The response is complex, so its data is split into separate real and imaginary arrays.
    const auto* split = static_cast<const mat_complex_split_t*>(response->data);
    for (std::size_t column = 0; column < count; ++column) {
        measured_frf measured;
        for (std::size_t i = 0; i < length; ++i) {
            // Element (row r, column c) stands at r + c·rows.
            const std::size_t at = by_columns ? i + column * rows : column + i * rows;
            // Adding 0.0 turns −0 into 0.
            measured.frequency.push_back(element(frequency->data, *frequency, i) + 0.0);
            measured.real.push_back(element(split->Re, *response, at));
            measured.imag.push_back(element(split->Im, *response, at));
            // Each frequency is checked against those already taken; the first problem stops the
            // whole read.
            if (const std::string problem = frequency_problem(measured, i); !problem.empty()) {
                report_error(errors, {shown, ", ", shown_safely(variables.frequency), "(", std::to_string(i + 1), "): ", problem});
                return reading_outcome::bad_input;
            }
        }
        // Records are numbered from 1, and the name reads as MATLAB indexing: H(:,3) for a column,
        // H(3,:) for a row.
        measured.record = static_cast<int>(column + 1);
        measured.record_name = variables.response + (by_columns ? "(:," : "(") + std::to_string(column + 1) +
                               (by_columns ? ")" : ",:)");
        // A false from the callback stops the read as bad input.
        if (!each(measured)) return reading_outcome::bad_input;
    }
    return reading_outcome::read;
}

// Reads one frequency vector and one complex response vector into measured. Without named
// variables it lists the file's variables and asks for them; otherwise each variable comes from
// libmatio or, in a 7.3 file, from HDF5, and then both must agree on length before the points are
// copied.
reading_outcome read_measured_mat(const std::string& path, const std::optional<mat_variables>& variables,
                                  measured_frf& measured, const error_channel& errors)
{
    // HDF5, under libmatio too, prints its own error stack unless told not to; the command says
    // what was wrong.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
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
    // What libmatio does not know in a 7.3 file may be h5py's: read through HDF5.
    const bool hdf5 = Mat_GetVersion(mat.get()) == MAT_FT_MAT73;
    auto known = [](const mat_variable& variable) {
        return variable && (variable->class_type == MAT_C_DOUBLE || variable->class_type == MAT_C_SINGLE);
    };
    hdf5_vector frequency_h5, response_h5;
    if (hdf5 && !known(frequency)) frequency_h5 = read_hdf5_vector(path, variables->frequency);
    if (hdf5 && !known(response)) response_h5 = read_hdf5_vector(path, variables->response);
    // HDF5 is used only where its read filled real; otherwise the libmatio variable is checked,
    // and the HDF5 reason, if any, joins the message.
    const bool frequency_from_h5 = !frequency_h5.real.empty(), response_from_h5 = !response_h5.real.empty();
    const std::size_t length = frequency_from_h5 ? frequency_h5.real.size() : frequency ? vector_length(*frequency) : 0;
    const std::size_t response_length =
        response_from_h5 ? response_h5.real.size() : response ? vector_length(*response) : 0;
    auto as_hdf5 = [](const hdf5_vector& vector) {
        return vector.why_not.empty() ? std::string() : " (as HDF5: " + vector.why_not + ")";
    };
    std::string wrong;
    // Checked in order: a missing variable, a frequency that is not a real vector, a response that
    // is not a complex vector, then different lengths such as 1000 and 999.
    if ((!frequency && !frequency_from_h5) || (!response && !response_from_h5))
        wrong = "does not hold " + shown_safely(!frequency && !frequency_from_h5 ? variables->frequency : variables->response);
    else if (frequency_from_h5 ? frequency_h5.complex : (length == 0 || frequency->isComplex))
        wrong = "holds " + (frequency ? described(*frequency) : shown_safely(variables->frequency)) +
                ", not a real vector of frequencies" + as_hdf5(frequency_h5);
    else if (response_from_h5 ? !response_h5.complex : (response_length == 0 || !response->isComplex))
        wrong = "holds " + (response ? described(*response) : shown_safely(variables->response)) +
                ", not a complex vector" + (response_from_h5 ? std::string(" (as HDF5: real values alone)") : as_hdf5(response_h5));
    else if (response_length != length)
        wrong = "holds vectors of " + std::to_string(length) + " and " + std::to_string(response_length) + " elements";
    if (!wrong.empty()) {
        report_error(errors, {shown, " ", wrong, "; it holds ", listing(mat.get())});
        return reading_outcome::bad_command_line;
    }
    // split stays null for a response read through HDF5 and is used only on the libmatio path.
    const auto* split = response_from_h5 ? nullptr : static_cast<const mat_complex_split_t*>(response->data);
    for (std::size_t i = 0; i < length; ++i) {
        measured.frequency.push_back((frequency_from_h5 ? frequency_h5.real[i] : element(frequency->data, *frequency, i)) + 0.0);
        measured.real.push_back(response_from_h5 ? response_h5.real[i] : element(split->Re, *response, i));
        measured.imag.push_back(response_from_h5 ? response_h5.imag[i] : element(split->Im, *response, i));
        if (const std::string problem = frequency_problem(measured, i); !problem.empty()) {
            report_error(errors, {shown, ", ", shown_safely(variables->frequency), "(", std::to_string(i + 1), "): ", problem});
            return reading_outcome::bad_input;
        }
    }
    // A single record is named by its response variable alone.
    measured.record_name = variables->response;
    return reading_outcome::read;
}

}  // namespace sdof_frf
