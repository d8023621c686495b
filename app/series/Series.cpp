#include "app/series/Series.h"

#include "app/series/FileSeries.h"
#include "app/series/PgSeries.h"

namespace app {

TSeriesCourse CourseOf(std::int32_t increment) {
    if (increment > 0) return TSeriesCourse::Rising;
    return increment == 0 ? TSeriesCourse::Repeating : TSeriesCourse::Falling;
}

std::string CourseWarning(std::int32_t increment) {
    switch (CourseOf(increment)) {
    case TSeriesCourse::Repeating:
        return "The increment is 0: every label of this run carries the same serial, and the next run prints it again";
    case TSeriesCourse::Falling:
        return vcl::Format("The increment is %d: the serials fall, and later runs print serials printed before",
                           increment);
    default: return "";
    }
}

bool IsDatabaseSeries(const std::string& where) {
    return where.starts_with("postgresql://") || where.starts_with("postgres://");
}

std::unique_ptr<TSeriesStore> OpenSeries(const std::string& where, const TSeriesOptions& options) {
    if (IsDatabaseSeries(where)) return std::make_unique<TPgSeries>(where, options);
    return std::make_unique<TFileSeries>(where, options.newFile);
}

} // namespace app
