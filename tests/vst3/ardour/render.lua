-- Headless Ardour: each VST 3 edition beside its VST 2 plug-in in one session. Both list the same
-- parameters and presets by name, and the same region rendered through each (bounced, every
-- factory preset) gives the same samples. Reads KARVO_SESSION (a folder that does not exist yet)
-- and KARVO_EDITIONS (the plug-ins' names, space separated).
io.stdout:setvbuf("line")
local failures = 0
local function fail(...)
	print("FAIL", ...)
	failures = failures + 1
end

-- The ID Ardour knows our plug-in of this name and type by, from its plug-in list.
local function idOf(name, kind)
	for info in ARDOUR.LuaAPI.list_plugins():iter() do
		if info.name == name and info.type == kind and info.creator == "KARVO" then
			return info.unique_id
		end
	end
	return nil
end

local editions = {}
for name in string.gmatch(os.getenv("KARVO_EDITIONS"), "%S+") do
	editions[#editions + 1] = {name = name}
end
assert(#editions > 0, "KARVO_EDITIONS names no edition")

AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:start(false)
local session = create_session(os.getenv("KARVO_SESSION"), "karvo", 48000)
assert(session, "no session")

-- The lists hold the tracks: the fronts are only references into them.
local trackLists = {}
local function newTrack(name)
	local list = Session:new_audio_track(2, 2, nil, 1, name, -1, ARDOUR.TrackMode.Normal, false)
	assert(list:size() == 1, "no track " .. name)
	trackLists[#trackLists + 1] = list
	return list:front()
end

-- The input: two seconds of loud noise, bounced from a generator.
local length = 96000
local source = newTrack("input")
local noise = ARDOUR.LuaAPI.new_luaproc(Session, "ACE Noise")
assert(not noise:isnil(), "no noise generator")
source:add_processor_by_index(noise, 0, nil, true)
ARDOUR.LuaAPI.set_processor_param(noise, 0, -3)
local input = source:bounce_range(0, length, ARDOUR.InterThreadInfo(), source:main_outs(), false, "input")
assert(not input:isnil(), "no input region")

-- A track holding the input and the plug-in, inactive until it renders so that nothing reaches
-- the plug-in but the region.
local function pluginTrack(name, id, kind)
	local track = newTrack(name)
	local proc = ARDOUR.LuaAPI.new_plugin(Session, id, kind, "")
	if proc:isnil() then
		return nil
	end
	track:add_processor_by_index(proc, 0, nil, true)
	track:playlist():add_region(ARDOUR.RegionFactory.clone_region(input, false, false), Temporal.timepos_t(0), 1,
	                            false, 0, 0, false)
	return {track = track, proc = proc, plugin = proc:to_insert():plugin(0)}
end

local function parameterNames(plugin)
	local names = {}
	for j = 0, plugin:parameter_count() - 1 do
		if plugin:parameter_is_control(j) and plugin:parameter_is_input(j) then
			names[#names + 1] = plugin:parameter_label(j)
		end
	end
	return names
end

local function render(side)
	local region = side.track:bounce_range(0, length, ARDOUR.InterThreadInfo(), side.track:main_outs(), false, "")
	local readable = region:to_audioregion():to_readable()
	local samples = {}
	local memory = ARDOUR.DSP.DspShm(length)
	for c = 0, readable:n_channels() - 1 do
		local n = readable:read(memory:to_float(0), 0, length, c)
		local data = memory:to_float(0):array()
		samples[c + 1] = {}
		for i = 1, n do
			samples[c + 1][i] = data[i]
		end
	end
	local peak = 0
	for i = 1, #(samples[1] or {}) do
		peak = math.max(peak, math.abs(samples[1][i]))
	end
	if peak == 0 then
		fail(side.track:name(), "rendered silence")
	end
	return samples
end

local function firstDifference(a, b)
	if #a ~= #b then
		return "channels " .. #a .. " and " .. #b
	end
	for c = 1, #a do
		if #a[c] ~= #b[c] then
			return "channel " .. c .. " lengths " .. #a[c] .. " and " .. #b[c]
		end
		for i = 1, #a[c] do
			if a[c][i] ~= b[c][i] then
				return string.format("channel %d sample %d: VST 3 %.9g, VST 2 %.9g", c, i, a[c][i], b[c][i])
			end
		end
	end
	return nil
end

-- Nothing but the bounces runs the plug-ins from here on, so that both hear the same.
AudioEngine:stop(false)

for _, edition in ipairs(editions) do
	edition.vst3 = idOf(edition.name, ARDOUR.PluginType.VST3)
	edition.vst2 = idOf(edition.name, ARDOUR.PluginType.LXVST)
	if not edition.vst3 or not edition.vst2 then
		fail(edition.name, "is not in the plug-in list as VST 3 and VST 2:", edition.vst3, edition.vst2)
		goto next
	end
	local vst3 = pluginTrack("vst3", edition.vst3, ARDOUR.PluginType.VST3)
	local vst2 = pluginTrack("vst2", edition.vst2, ARDOUR.PluginType.LXVST)
	if not vst3 or not vst2 then
		fail(edition.name, "cannot be instantiated")
		goto next
	end
	print("edition", edition.name, "VST 3", edition.vst3, "VST 2", edition.vst2)

	local names3, names2 = parameterNames(vst3.plugin), parameterNames(vst2.plugin)
	for j, name in ipairs(names2) do
		print("parameter", name)
		if names3[j] ~= name then
			fail("parameter", j, "is", tostring(names3[j]), "not", name)
		end
	end

	-- Ardour names a VST 3 preset by the program list and finds it by that name; the VST 2
	-- plug-in's programs it knows by number.
	local count = 0
	for index = 0, 9 do
		local uri = string.format("VST3-P:%s:%04d", edition.vst3, index)
		local ours = vst3.plugin:preset_by_uri(uri)
		if not ours or not ours.valid then
			fail("preset", uri, "is not listed")
		else
			count = count + 1
			print("preset", ours.label)
			local byName = vst3.plugin:preset_by_label(ours.label)
			if not byName or byName.uri ~= uri then
				fail("preset", ours.label, "is not found by its name")
			end
			vst3.plugin:load_preset(ours)
			vst2.plugin:load_preset(vst2.plugin:preset_by_uri(string.format("VST:%s:%04d", edition.vst2, index)))
			local difference = firstDifference(render(vst3), render(vst2))
			if difference then
				fail("preset", ours.label, "renders differently:", difference)
			end
		end
	end
	if count ~= 10 then
		fail("only", count, "presets are listed")
	end
	::next::
end

close_session()
print(failures == 0 and "1 passed, 0 failed" or ("0 passed, 1 failed: " .. failures .. " faults"))
if failures > 0 then
	os.exit(1)
end
