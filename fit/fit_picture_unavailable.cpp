/*
 * Gives the picture functions for a build that draws no pictures: fit_pictures_drawable answers
 * false, and each draw function returns false at once, writing no message and no file.
 */
#include "fit/fit_picture.h"

namespace sdof_frf {

bool fit_pictures_drawable() { return false; }

bool draw_fit_picture(const fit_options&, const measured_frf&, const fit_result&, const std::string&,
                      const std::string&, const error_channel&)
{
    return false;
}

bool draw_modes_picture(const fit_options&, const measured_frf&, const std::vector<mode_fit>&, const std::string&,
                        const std::string&, const error_channel&)
{
    return false;
}

bool draw_records_picture(const fit_options&, const std::vector<drawn_record>&, std::size_t, const std::string&,
                          const std::string&, const error_channel&)
{
    return false;
}

}  // namespace sdof_frf
