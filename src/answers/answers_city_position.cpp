// The position of a city record east positive, as every answer of this
// layer gives longitudes (the records count them west positive).
#include "xelatlas_c.h"

int XELATLAS_CALL xel_city_position(int index, int* latitude, int* longitude) {
  if (latitude == nullptr || longitude == nullptr) return XEL_OUT_OF_RANGE;
  *latitude = 0;
  *longitude = 0;
  int fields[6] = {};
  if (GetDataFields(index, fields) < 0) return XEL_UNKNOWN;
  *latitude = fields[1];
  *longitude = -fields[2];
  return 0;
}
