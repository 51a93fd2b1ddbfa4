/*
 * Runs every data loader in turn and gathers the outcomes in one report. A refused file does not
 * stop the pass, so a single run shows all the faults; only a missing data directory ends it
 * early. The verdict is taken at the end, from whether any refusal was collected, and a summary
 * line closes the report.
 */
#include "app/game_data.h"

#include "effects/feedback.h"
#include "frontend/model_data.h"
#include "platform/anim/animator_controller.h"
#include "platform/data/data_dir.h"
#include "platform/map/map_data.h"
#include "platform/map/map_validation.h"
#include "platform/text/localization.h"

namespace game {
namespace {

// Maps a match loads; the others in the folder are checked when present.
const std::vector<std::string> kMatchMaps = {"_Scene1", "_Scene2"};
const char* const kControllers[] = {"fighter", "menu", "menu_female"};

// A refusal goes into both lists. `file` is used only for the "ok" line, so the refusal text has
// to name the file itself.
void Add(DataReport& report, const std::string& file, bool ok, const std::string& refusal) {
    if (ok) {
        report.lines.push_back(file + ": ok");
    } else {
        report.lines.push_back(refusal);
        report.refusals.push_back(refusal);
    }
}

} // namespace

DataReport LoadGameData(engine::LayerMatrix& layers) {
    DataReport report;
    const engine::DataDirectory& dir = engine::FindDataDirectory();
    if (!dir.found()) {
        Add(report, "", false, dir.NotFoundLine());
        // `ok` keeps its default of false here, and no summary line is added.
        return report;
    }
    std::string error;
    const std::string layersPath = engine::DataPath("physics_layers.json");
    // `error` is passed on by reference, so Add reads what LoadFile has just written into it.
    Add(report, layersPath, engine::LayerMatrix::LoadFile(layersPath, layers, &error), error);

    const std::string termsPath = engine::DataPath("terms.json");
    const engine::TermsLoadStatus terms = engine::Localization::Load(termsPath);
    Add(report, termsPath, terms.ok, terms.message);

    const std::string rosterPath = frontend::DefaultRosterPath();
    const std::string rosterFault = frontend::CheckRoster(rosterPath);
    Add(report, rosterPath, rosterFault.empty(), rosterFault);

    for (const char* controller : kControllers) {
        // The string is shared between loads; clearing it keeps an earlier file's message from
        // being reported against this controller.
        error.clear();
        const bool loaded = engine::AnimatorController::Load(controller, &error) != nullptr;
        Add(report, engine::DataPath(std::string("animators/") + controller + ".json"), loaded, error);
    }

    // The match's effects: every one it plays must have its file.
    const auto effectFiles = effects::LoadFeedbackEffects(engine::DataPath("effects"));
    for (const effects::EffectFileResult& effect : effectFiles) {
        Add(report, effect.file, effect.refusal.empty(), effect.refusal);
    }

    const engine::MapsValidation maps = engine::ValidateAllMaps(engine::MapsDirectory(), kMatchMaps);
    for (const std::string& line : maps.lines) {
        report.lines.push_back(line);
    }
    // `ok` is decided from this list alone: without the copy, a refused map would not stop the
    // game from starting.
    for (const std::string& line : maps.refusals) {
        report.refusals.push_back(line);
    }
    report.ok = report.refusals.empty();
    // The 3 stands for the layers, the terms and the roster. With the three controllers, 10 effect
    // files and 2 map reports the summary counts 3 + 3 + 10 + 2 = 18.
    const size_t files = 3 + std::size(kControllers) + effectFiles.size() + maps.reports.size();
    report.lines.push_back(std::string("data: ") + (report.ok ? "ok" : "FAILED") + " (" + std::to_string(files) +
                           " files checked, " + std::to_string(report.refusals.size()) + " refused)");
    return report;
}

} // namespace game
