/*
 * Looks up IFC entity names written in capitals and gives back their readable spelling and, for
 * objects, the role they play in the model. Two hash maps are filled from the constant arrays
 * below on the first lookup and are only read afterwards. One leads from an object's name to its
 * row in kObjects; the other leads from a type object's name to its spelling, formed by adding
 * "Type" to an object's name or taken from a short list. What the two public functions return
 * points into this static data, so callers have nothing to free.
 */
#include "host/ifc/entity_names.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace orvana::ifc {

namespace {

using R = EntityRole;

// The project and the subtypes of IfcProduct of the three schemas.
const EntityInfo kObjects[] = {
    {"IfcProject", R::Project},
    // spatial structure
    {"IfcSite", R::Site},
    {"IfcBuilding", R::Building},
    {"IfcBuildingStorey", R::Storey},
    {"IfcSpace", R::Space},
    {"IfcSpatialZone", R::Spatial},
    {"IfcExternalSpatialElement", R::Spatial},
    {"IfcFacility", R::Spatial},
    {"IfcFacilityPart", R::Spatial},
    {"IfcFacilityPartCommon", R::Spatial},
    {"IfcBridge", R::Spatial},
    {"IfcBridgePart", R::Spatial},
    {"IfcRoad", R::Spatial},
    {"IfcRoadPart", R::Spatial},
    {"IfcRailway", R::Spatial},
    {"IfcRailwayPart", R::Spatial},
    {"IfcMarineFacility", R::Spatial},
    {"IfcMarinePart", R::Spatial},
    // openings
    {"IfcOpeningElement", R::Opening},
    {"IfcOpeningStandardCase", R::Opening},
    {"IfcVoidingFeature", R::Opening},
    // building elements
    {"IfcBeam", R::Element},
    {"IfcBeamStandardCase", R::Element},
    {"IfcBearing", R::Element},
    {"IfcBuildingElementComponent", R::Element},
    {"IfcBuildingElementPart", R::Element},
    {"IfcBuildingElementProxy", R::Element},
    {"IfcCaissonFoundation", R::Element},
    {"IfcChimney", R::Element},
    {"IfcColumn", R::Element},
    {"IfcColumnStandardCase", R::Element},
    {"IfcCourse", R::Element},
    {"IfcCovering", R::Element},
    {"IfcCurtainWall", R::Element},
    {"IfcDeepFoundation", R::Element},
    {"IfcDoor", R::Element},
    {"IfcDoorStandardCase", R::Element},
    {"IfcEarthworksCut", R::Element},
    {"IfcEarthworksElement", R::Element},
    {"IfcEarthworksFill", R::Element},
    {"IfcFooting", R::Element},
    {"IfcKerb", R::Element},
    {"IfcMember", R::Element},
    {"IfcMemberStandardCase", R::Element},
    {"IfcMooringDevice", R::Element},
    {"IfcNavigationElement", R::Element},
    {"IfcPavement", R::Element},
    {"IfcPile", R::Element},
    {"IfcPlate", R::Element},
    {"IfcPlateStandardCase", R::Element},
    {"IfcRail", R::Element},
    {"IfcRailing", R::Element},
    {"IfcRamp", R::Element},
    {"IfcRampFlight", R::Element},
    {"IfcReinforcedSoil", R::Element},
    {"IfcRoof", R::Element},
    {"IfcShadingDevice", R::Element},
    {"IfcSlab", R::Element},
    {"IfcSlabElementedCase", R::Element},
    {"IfcSlabStandardCase", R::Element},
    {"IfcStair", R::Element},
    {"IfcStairFlight", R::Element},
    {"IfcTrackElement", R::Element},
    {"IfcWall", R::Element},
    {"IfcWallElementedCase", R::Element},
    {"IfcWallStandardCase", R::Element},
    {"IfcWindow", R::Element},
    {"IfcWindowStandardCase", R::Element},
    // element components and other elements
    {"IfcChamferEdgeFeature", R::Element},
    {"IfcCivilElement", R::Element},
    {"IfcDiscreteAccessory", R::Element},
    {"IfcEdgeFeature", R::Element},
    {"IfcElectricalElement", R::Element},
    {"IfcElementAssembly", R::Element},
    {"IfcEquipmentElement", R::Element},
    {"IfcFastener", R::Element},
    {"IfcFurnishingElement", R::Element},
    {"IfcFurniture", R::Element},
    {"IfcGeographicElement", R::Element},
    {"IfcImpactProtectionDevice", R::Element},
    {"IfcMechanicalFastener", R::Element},
    {"IfcProjectionElement", R::Element},
    {"IfcReinforcingBar", R::Element},
    {"IfcReinforcingElement", R::Element},
    {"IfcReinforcingMesh", R::Element},
    {"IfcRoundedEdgeFeature", R::Element},
    {"IfcSign", R::Element},
    {"IfcSignal", R::Element},
    {"IfcSurfaceFeature", R::Element},
    {"IfcSystemFurnitureElement", R::Element},
    {"IfcTendon", R::Element},
    {"IfcTendonAnchor", R::Element},
    {"IfcTendonConduit", R::Element},
    {"IfcTransportElement", R::Element},
    {"IfcVehicle", R::Element},
    {"IfcVibrationDamper", R::Element},
    {"IfcVibrationIsolator", R::Element},
    {"IfcVirtualElement", R::Element},
    {"IfcBuildingElement", R::Element},
    {"IfcBuiltElement", R::Element},
    {"IfcElement", R::Element},
    {"IfcElementComponent", R::Element},
    {"IfcFeatureElement", R::Element},
    {"IfcFeatureElementAddition", R::Element},
    {"IfcFeatureElementSubtraction", R::Element},
    // distribution elements
    {"IfcActuator", R::Element},
    {"IfcAirTerminal", R::Element},
    {"IfcAirTerminalBox", R::Element},
    {"IfcAirToAirHeatRecovery", R::Element},
    {"IfcAlarm", R::Element},
    {"IfcAudioVisualAppliance", R::Element},
    {"IfcBoiler", R::Element},
    {"IfcBurner", R::Element},
    {"IfcCableCarrierFitting", R::Element},
    {"IfcCableCarrierSegment", R::Element},
    {"IfcCableFitting", R::Element},
    {"IfcCableSegment", R::Element},
    {"IfcChiller", R::Element},
    {"IfcCoil", R::Element},
    {"IfcCommunicationsAppliance", R::Element},
    {"IfcCompressor", R::Element},
    {"IfcCondenser", R::Element},
    {"IfcController", R::Element},
    {"IfcConveyorSegment", R::Element},
    {"IfcCooledBeam", R::Element},
    {"IfcCoolingTower", R::Element},
    {"IfcDamper", R::Element},
    {"IfcDistributionBoard", R::Element},
    {"IfcDistributionChamberElement", R::Element},
    {"IfcDistributionControlElement", R::Element},
    {"IfcDistributionElement", R::Element},
    {"IfcDistributionFlowElement", R::Element},
    {"IfcDuctFitting", R::Element},
    {"IfcDuctSegment", R::Element},
    {"IfcDuctSilencer", R::Element},
    {"IfcElectricAppliance", R::Element},
    {"IfcElectricDistributionBoard", R::Element},
    {"IfcElectricDistributionPoint", R::Element},
    {"IfcElectricFlowStorageDevice", R::Element},
    {"IfcElectricFlowTreatmentDevice", R::Element},
    {"IfcElectricGenerator", R::Element},
    {"IfcElectricMotor", R::Element},
    {"IfcElectricTimeControl", R::Element},
    {"IfcEnergyConversionDevice", R::Element},
    {"IfcEngine", R::Element},
    {"IfcEvaporativeCooler", R::Element},
    {"IfcEvaporator", R::Element},
    {"IfcFan", R::Element},
    {"IfcFilter", R::Element},
    {"IfcFireSuppressionTerminal", R::Element},
    {"IfcFlowController", R::Element},
    {"IfcFlowFitting", R::Element},
    {"IfcFlowInstrument", R::Element},
    {"IfcFlowMeter", R::Element},
    {"IfcFlowMovingDevice", R::Element},
    {"IfcFlowSegment", R::Element},
    {"IfcFlowStorageDevice", R::Element},
    {"IfcFlowTerminal", R::Element},
    {"IfcFlowTreatmentDevice", R::Element},
    {"IfcHeatExchanger", R::Element},
    {"IfcHumidifier", R::Element},
    {"IfcInterceptor", R::Element},
    {"IfcJunctionBox", R::Element},
    {"IfcLamp", R::Element},
    {"IfcLightFixture", R::Element},
    {"IfcLiquidTerminal", R::Element},
    {"IfcMedicalDevice", R::Element},
    {"IfcMobileTelecommunicationsAppliance", R::Element},
    {"IfcMotorConnection", R::Element},
    {"IfcOutlet", R::Element},
    {"IfcPipeFitting", R::Element},
    {"IfcPipeSegment", R::Element},
    {"IfcProtectiveDevice", R::Element},
    {"IfcProtectiveDeviceTrippingUnit", R::Element},
    {"IfcPump", R::Element},
    {"IfcSanitaryTerminal", R::Element},
    {"IfcSensor", R::Element},
    {"IfcSolarDevice", R::Element},
    {"IfcSpaceHeater", R::Element},
    {"IfcStackTerminal", R::Element},
    {"IfcSwitchingDevice", R::Element},
    {"IfcTank", R::Element},
    {"IfcTransformer", R::Element},
    {"IfcTubeBundle", R::Element},
    {"IfcUnitaryControlElement", R::Element},
    {"IfcUnitaryEquipment", R::Element},
    {"IfcValve", R::Element},
    {"IfcWasteTerminal", R::Element},
    // geotechnics
    {"IfcBorehole", R::Element},
    {"IfcGeomodel", R::Element},
    {"IfcGeoslice", R::Element},
    {"IfcGeotechnicalAssembly", R::Element},
    {"IfcGeotechnicalElement", R::Element},
    {"IfcGeotechnicalStratum", R::Element},
    {"IfcSolidStratum", R::Element},
    {"IfcVoidStratum", R::Element},
    {"IfcWaterStratum", R::Element},
    // other products
    {"IfcAnnotation", R::Element},
    {"IfcGrid", R::Element},
    {"IfcPort", R::Element},
    {"IfcDistributionPort", R::Element},
    {"IfcProxy", R::Element},
    {"IfcAlignment", R::Element},
    {"IfcAlignmentCant", R::Element},
    {"IfcAlignmentHorizontal", R::Element},
    {"IfcAlignmentSegment", R::Element},
    {"IfcAlignmentVertical", R::Element},
    {"IfcLinearElement", R::Element},
    {"IfcLinearPositioningElement", R::Element},
    {"IfcPositioningElement", R::Element},
    {"IfcReferent", R::Element},
    {"IfcStructuralCurveAction", R::Element},
    {"IfcStructuralCurveConnection", R::Element},
    {"IfcStructuralCurveMember", R::Element},
    {"IfcStructuralCurveMemberVarying", R::Element},
    {"IfcStructuralCurveReaction", R::Element},
    {"IfcStructuralLinearAction", R::Element},
    {"IfcStructuralLinearActionVarying", R::Element},
    {"IfcStructuralPlanarAction", R::Element},
    {"IfcStructuralPlanarActionVarying", R::Element},
    {"IfcStructuralPointAction", R::Element},
    {"IfcStructuralPointConnection", R::Element},
    {"IfcStructuralPointReaction", R::Element},
    {"IfcStructuralSurfaceAction", R::Element},
    {"IfcStructuralSurfaceConnection", R::Element},
    {"IfcStructuralSurfaceMember", R::Element},
    {"IfcStructuralSurfaceMemberVarying", R::Element},
    {"IfcStructuralSurfaceReaction", R::Element},
};

// Type objects whose names are not an object's name followed by "Type".
const std::string_view kOtherTypes[] = {
    "IfcDoorStyle",      "IfcWindowStyle",         "IfcTypeObject",
    "IfcTypeProduct",    "IfcTypeProcess",         "IfcTypeResource",
    "IfcElementType",    "IfcSpatialElementType",  "IfcSpatialStructureElementType",
    "IfcDoorLiningType", "IfcBuildingElementType", "IfcDistributionElementType",
};

// Makes the keys of both maps. It changes only the ASCII letters a to z in a copy, so digits and
// bytes outside ASCII pass through and the result does not depend on the locale. It is applied to
// the table names but not to the name being looked up, which must arrive in capitals.
std::string upper(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        // In ASCII a small letter lies 32 above its capital: 'f' is 102 and becomes 70, which is
        // 'F'. The range test keeps the subtraction away from characters that have no capital
        // there.
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    }
    return out;
}

// Both indexes, complete once the constructor ends. The keys are strings of their own because the
// upper-case spellings are computed here and stand in neither array.
struct Tables {
    // The values point at rows of kObjects, which has static storage, so they stay valid as long
    // as the map does, and name and role are stored once.
    std::unordered_map<std::string, const EntityInfo*> objects;
    // The values own their text, since a name formed with "Type" exists nowhere else.
    // type_object_name() hands out views of these strings, so an entry must not be changed or
    // erased after construction.
    std::unordered_map<std::string, std::string> types;
    Tables() {
        for (const EntityInfo& info : kObjects) {
            // emplace keeps the first entry for a key: if a name were listed twice in kObjects,
            // the role on its earlier row would count.
            objects.emplace(upper(info.name), &info);
            // The project gets no type name, so "IFCPROJECTTYPE" is not found. Every other row
            // gets one by rule, whether or not a schema defines such a type; a hit therefore gives
            // a spelling and is no proof that the type exists.
            if (info.role != R::Project) {
                std::string type = std::string(info.name) + "Type";
                // For the row "IfcWall" the key is "IFCWALLTYPE" and the value "IfcWallType". The
                // spelling has to be stored because the capitals alone do not tell where the words
                // begin.
                types.emplace(upper(type), type);
            }
        }
        // These come after the formed names and partly overlap them: the row "IfcElement" has
        // already produced "IfcElementType". emplace then leaves the earlier entry in place, and
        // the spelling is the same either way.
        for (std::string_view name : kOtherTypes)
            types.emplace(upper(name), std::string(name));
    }
};

const Tables& tables() {
    // Built on the first call and kept until the program ends. If several threads make the first
    // call together, the language lets one build it while the others wait; later lookups only read
    // the constant maps and need no lock.
    static const Tables instance;
    return instance;
}

} // namespace

// Compares exact characters: "IFCWALL" gives the row with R::Element, while "IfcWall" gives null.
// A type object such as "IFCWALLTYPE" also gives null, because type names are kept in the other
// map. The pointer refers to a row of kObjects and must not be deleted.
const EntityInfo* object_entity(std::string_view upper_name) {
    const auto& map = tables().objects;
    // The map's default hash and comparison take a std::string, so each lookup makes a copy of the
    // view first.
    auto found = map.find(std::string(upper_name));
    return found == map.end() ? nullptr : found->second;
}

// Takes capitals as object_entity() does, but searches the type names only: "IFCDOORSTYLE" gives
// "IfcDoorStyle", and "IFCDOOR" gives an empty view.
std::string_view type_object_name(std::string_view upper_name) {
    const auto& map = tables().types;
    auto found = map.find(std::string(upper_name));
    // The view refers to the string inside the map, which lives as long as the tables. Going
    // through a local std::string would leave the caller with a view of freed text.
    return found == map.end() ? std::string_view() : std::string_view(found->second);
}

} // namespace orvana::ifc
