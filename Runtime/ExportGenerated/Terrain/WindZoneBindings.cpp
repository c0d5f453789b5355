// Native side of VektuEngine.WindZone: every property resolves the zone (the shared null-object
// error when it is gone) and reads or stores the value as it is; the wind is worked out from the
// values where trees ask for it.
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Terrain/Wind.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Writes the getter and setter of one property. PROP is pasted into the two binding names and into
// the WindZone methods, so Radius calls GetRadius and SetRadius, and WindZone must have both under
// exactly those names. TYPE is what crosses to the script, so it must match the script's
// declaration. Every line but the last needs its trailing backslash, and a line comment inside
// would swallow the lines after it.
#define VEKTU_WIND_PROPERTY(PROP, TYPE)                                                            \
    TYPE WindZone_Get_Custom_Prop##PROP(Reference<WindZone> self)                                  \
    {                                                                                              \
        return self.GetReference().Get##PROP();                                                    \
    }                                                                                              \
    void WindZone_Set_Custom_Prop##PROP(Reference<WindZone> self, TYPE value)                      \
    {                                                                                              \
        self.GetReference().Set##PROP(value);                                                      \
    }

// Six uses make twelve functions. The mode crosses as an int, so GetMode must return something
// that converts to int by itself and SetMode must take an int. No range is checked here for any of
// the six.
VEKTU_WIND_PROPERTY(Mode, int)
VEKTU_WIND_PROPERTY(Radius, float)
VEKTU_WIND_PROPERTY(WindMain, float)
VEKTU_WIND_PROPERTY(WindTurbulence, float)
VEKTU_WIND_PROPERTY(WindPulseMagnitude, float)
VEKTU_WIND_PROPERTY(WindPulseFrequency, float)

VEKTU_ENGINE_REGISTRAR(WindZone, get_mode, WindZone_Get_Custom_PropMode)
VEKTU_ENGINE_REGISTRAR(WindZone, set_mode, WindZone_Set_Custom_PropMode)
VEKTU_ENGINE_REGISTRAR(WindZone, get_radius, WindZone_Get_Custom_PropRadius)
VEKTU_ENGINE_REGISTRAR(WindZone, set_radius, WindZone_Set_Custom_PropRadius)
VEKTU_ENGINE_REGISTRAR(WindZone, get_windMain, WindZone_Get_Custom_PropWindMain)
VEKTU_ENGINE_REGISTRAR(WindZone, set_windMain, WindZone_Set_Custom_PropWindMain)
VEKTU_ENGINE_REGISTRAR(WindZone, get_windTurbulence, WindZone_Get_Custom_PropWindTurbulence)
VEKTU_ENGINE_REGISTRAR(WindZone, set_windTurbulence, WindZone_Set_Custom_PropWindTurbulence)
VEKTU_ENGINE_REGISTRAR(WindZone, get_windPulseMagnitude, WindZone_Get_Custom_PropWindPulseMagnitude)
VEKTU_ENGINE_REGISTRAR(WindZone, set_windPulseMagnitude, WindZone_Set_Custom_PropWindPulseMagnitude)
VEKTU_ENGINE_REGISTRAR(WindZone, get_windPulseFrequency, WindZone_Get_Custom_PropWindPulseFrequency)
VEKTU_ENGINE_REGISTRAR(WindZone, set_windPulseFrequency, WindZone_Set_Custom_PropWindPulseFrequency)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_WindZone_get_mode,
    Register_VektuEngine_WindZone_set_mode,
    Register_VektuEngine_WindZone_get_radius,
    Register_VektuEngine_WindZone_set_radius,
    Register_VektuEngine_WindZone_get_windMain,
    Register_VektuEngine_WindZone_set_windMain,
    Register_VektuEngine_WindZone_get_windTurbulence,
    Register_VektuEngine_WindZone_set_windTurbulence,
    Register_VektuEngine_WindZone_get_windPulseMagnitude,
    Register_VektuEngine_WindZone_set_windPulseMagnitude,
    Register_VektuEngine_WindZone_get_windPulseFrequency,
    Register_VektuEngine_WindZone_set_windPulseFrequency,
};
// Six properties with two calls each make 12. A further property adds one macro line, two
// registrars, two array entries and 2 to this number.
static_assert(std::size(kRegistrars) == 12, "every internal call of the wind zone");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Placed after the array, which it refers to by name.
VEKTU_BINDING_UNIT(kRegistrars);
