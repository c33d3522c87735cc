/*
 * Nests each part inside the innermost part still open on the working thread, keeping a stack
 * through innermost_, so parts must end in the reverse order of their making.
 */
#include "text/work_watch.hpp"

#include <exception>  // uncaught_exceptions

namespace mosuo {

work_watch::part::part(work_watch* watch, double share, std::size_t bytes)
    : watch_(watch), outer_(watch ? watch->innermost_ : nullptr), bytes_(bytes > 0 ? bytes : 1) {
  if (watch_ == nullptr) {
    begin_ = end_ = reached_ = 0;
    return;
  }
  const double from = outer_ ? outer_->reached_ : watch_->fraction();
  const double width = outer_ ? outer_->end_ - outer_->begin_ : 1.0;
  begin_ = reached_ = from;
  // With the outer part spanning 0.2 to 0.6 and reached at 0.3, a share of 0.5 ends at min(0.6,
  // 0.3 + 0.2) = 0.5.
  end_ = std::min(outer_ ? outer_->end_ : 1.0, from + share * width);
  watch_->innermost_ = this;
}

work_watch::part::~part() {
  if (watch_ == nullptr) return;
  watch_->innermost_ = outer_;
  if (outer_ != nullptr) outer_->reached_ = std::max(outer_->reached_, end_);
  // a part that ends without an exception is done
  if (std::uncaught_exceptions() == 0) watch_->publish(end_);
}

}  // namespace mosuo
