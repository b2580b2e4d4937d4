-- Ardour session script (ardour7-lua), in two runs. "save": a stereo track with ZUNA-ORVEL plays noise for a few
-- seconds, the parameters are set, the session is saved. "load", in a new process: the session is loaded, every
-- parameter must have come back, and it plays again. Arguments: the session folder, then save or load. Any
-- failure ends the script with a non-zero exit status.

local folder = assert (arg and arg[1], "usage: session_roundtrip.lua <session folder> save|load")
local phase = arg[2]
local name = "zuna"

-- Normalised values away from the defaults, each on its parameter's steps: 8330 Hz, 1.50 oct, 25 %, 6 dB,
-- 80 %, 70 %, SOFT, listen off, automatic threshold off, link off.
local wanted = { [0] = 0.8, 1.2 / 1.7, 0.25, 0.25, 0.8, 0.7, 1.0, 0.0, 0.0, 0.0 }

local function fail (message)
	print ("FAIL: " .. message)
	os.exit (1)
end

local function check (condition, message)
	if not condition then fail (message) end
end

-- Waits until `done ()` holds, for at most a minute (which only a fault takes); false when it never does.
local function wait_for (done)
	local give_up = ARDOUR.LuaAPI.monotonic_time () + 60000000
	while not done () do
		if ARDOUR.LuaAPI.monotonic_time () > give_up then return false end
		ARDOUR.LuaAPI.usleep (10000)
	end
	return true
end

-- Plays until the transport has moved on by `seconds`, so that the engine has run that much audio through the
-- track, and checks that sound went through the track and that it is a number.
local function play (track, seconds)
	local from = Session:transport_sample ()
	local to = from + math.floor (seconds * Session:nominal_sample_rate ())
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	check (wait_for (function () return Session:transport_sample () >= to end),
	       "the transport did not move on from sample " .. from .. " to " .. to)
	local level = track:peak_meter ():meter_level (0, ARDOUR.MeterType.MeterPeak)
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	check (wait_for (function () return Session:transport_stopped () end), "the transport did not stop")
	check (level == level, "the track's output level is not a number")
	check (level > -60 and level < 20, "no sound through the track (peak " .. level .. " dB)")
	return level
end

AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:set_device_name ("Uniform White Noise")
AudioEngine:set_sample_rate (48000)
check (AudioEngine:start (false) == 0, "the dummy audio backend did not start")

if phase == "save" then
	check (create_session (folder, name, 48000), "could not create a session in " .. folder)
	local track = Session:new_audio_track (2, 2, nil, 1, "voice", ARDOUR.PresentationInfo.max_order,
	                                       ARDOUR.TrackMode.Normal, true):front ()
	track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

	local plugin = ARDOUR.LuaAPI.new_plugin (Session, "ZUNA-ORVEL", ARDOUR.PluginType.VST3, "")
	check (not plugin:isnil (), "ZUNA-ORVEL is not among Ardour's VST3 plug-ins")
	check (track:add_processor_by_index (plugin, 0, nil, true) == 0, "ZUNA-ORVEL could not be inserted")
	check (plugin:to_insert ():plugin (0):parameter_count () >= 10, "fewer than ten parameters")

	print (string.format ("played 3 s, peak %.1f dB", play (track, 3)))
	for i = 0, 9 do
		check (ARDOUR.LuaAPI.set_processor_param (plugin, i, wanted[i]), "parameter " .. i .. " could not be set")
	end
	play (track, 1)
	check (Session:save_state ("", false, false, false, false, false) == 0, "the session was not saved")
	close_session ()
elseif phase == "load" then
	check (load_session (folder, name), "the saved session did not load")
	local route = Session:route_by_name ("voice")
	check (not route:isnil (), "the track is gone after loading")
	local plugin = route:nth_plugin (0)
	check (not plugin:isnil () and plugin:display_name () == "ZUNA-ORVEL", "ZUNA-ORVEL is gone after loading")

	-- Within one step of a parameter's resolution (1 Hz of "freq" is about 6e-5 here).
	for i = 0, 9 do
		local value = ARDOUR.LuaAPI.get_processor_param (plugin, i, true)
		print (string.format ("parameter %d: set %.6f, loaded %.6f", i, wanted[i], value))
		check (math.abs (value - wanted[i]) < 1e-4, "parameter " .. i .. " did not come back")
	end
	print (string.format ("played 1 s after loading, peak %.1f dB", play (route:to_track (), 1)))
	close_session ()
else
	fail ("unknown phase " .. tostring (phase))
end
print ("PASS")
