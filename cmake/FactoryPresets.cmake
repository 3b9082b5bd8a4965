# The factory presets, built into every format (and the fuzz targets, which load
# them through the preset library) and written into a new preset folder.
function (veltrane_add_factory_presets sourceRoot)
    set (presets
        "${sourceRoot}/presets/factory/Cascade.vtp"
        "${sourceRoot}/presets/factory/Chorus.vtp"
        "${sourceRoot}/presets/factory/Cross Echo.vtp"
        "${sourceRoot}/presets/factory/Crunch Echo.vtp"
        "${sourceRoot}/presets/factory/Dense Wash.vtp"
        "${sourceRoot}/presets/factory/Dotted And Triplet 120.vtp"
        "${sourceRoot}/presets/factory/Dotted Eighth 120.vtp"
        "${sourceRoot}/presets/factory/Dub Echo.vtp"
        "${sourceRoot}/presets/factory/Ducked Feedback.vtp"
        "${sourceRoot}/presets/factory/Eighth Triplet 120.vtp"
        "${sourceRoot}/presets/factory/Flanger.vtp"
        "${sourceRoot}/presets/factory/Long Ambient.vtp"
        "${sourceRoot}/presets/factory/Slap Back.vtp"
        "${sourceRoot}/presets/factory/Split Echo.vtp"
        "${sourceRoot}/presets/factory/Synced Sweep.vtp"
        "${sourceRoot}/presets/factory/Tape Wobble.vtp"
        "${sourceRoot}/presets/factory/Tempo Gate.vtp"
        "${sourceRoot}/presets/factory/Wide Doubler.vtp")
    juce_add_binary_data (veltrane_factory_presets HEADER_NAME FactoryPresetData.h NAMESPACE FactoryPresetData SOURCES ${presets})
    # JUCE rebuilds the data only when its list of files is written anew, which configuring
    # does: so a changed preset makes the build configure again.
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${presets})
endfunction()
