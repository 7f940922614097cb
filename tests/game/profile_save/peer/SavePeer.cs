// Test peer: the standard .NET binary serializer on the other side of our save files.
//
//   mono SavePeer.exe dump RECORD_FILE OUT_FILE
//       deserializes one record and writes "type <full name>", "library <assembly>", then one
//       line per serialized member in the serializer's order: "<name>\t<type>\t<value>".
//   mono SavePeer.exe write TYPE RECORD_FILE IN_FILE
//       creates TYPE, sets the members listed in IN_FILE ("<name>\t<value>" lines) and
//       serializes it into RECORD_FILE.
//
// Values: "true"/"false", decimal integers, floats as "bits:<8 hex digits>", strings as
// "null" or "b64:<base64 of UTF-8>", and "ref:<member>" for the very same string object as an
// earlier member (the serializer then writes a reference instead of a second copy).
// All text files are UTF-8, so member names with Turkish letters need no console encoding.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

static class SavePeer
{
    static string Show(object v)
    {
        if (v == null) return "null";
        if (v is bool) return (bool)v ? "true" : "false";
        if (v is int) return ((int)v).ToString(CultureInfo.InvariantCulture);
        if (v is float) return "bits:" + BitConverter.ToUInt32(BitConverter.GetBytes((float)v), 0).ToString("x8");
        if (v is string) return "b64:" + Convert.ToBase64String(Encoding.UTF8.GetBytes((string)v));
        throw new InvalidDataException("unexpected member type " + v.GetType());
    }

    static object Parse(Type t, string text, Dictionary<string, object> earlier)
    {
        if (text.StartsWith("ref:")) return earlier[text.Substring(4)];
        if (t == typeof(string)) return text == "null" ? null : Encoding.UTF8.GetString(Convert.FromBase64String(text.Substring(4)));
        if (t == typeof(bool)) return text == "true";
        if (t == typeof(int)) return int.Parse(text, CultureInfo.InvariantCulture);
        if (t == typeof(float))
            return BitConverter.ToSingle(BitConverter.GetBytes(uint.Parse(text.Substring(5), NumberStyles.HexNumber)), 0);
        throw new InvalidDataException("unexpected member type " + t);
    }

    static int Main(string[] args)
    {
        var utf8 = new UTF8Encoding(false);
        try
        {
            var formatter = new BinaryFormatter();
            if (args.Length == 3 && args[0] == "dump")
            {
                object record;
                using (var input = File.OpenRead(args[1])) record = formatter.Deserialize(input);
                var type = record.GetType();
                using (var output = new StreamWriter(args[2], false, utf8))
                {
                    output.Write("type " + type.FullName + "\n");
                    output.Write("library " + type.Assembly.FullName + "\n");
                    foreach (var member in FormatterServices.GetSerializableMembers(type))
                    {
                        var field = (FieldInfo)member;
                        output.Write(field.Name + "\t" + field.FieldType.Name + "\t" + Show(field.GetValue(record)) + "\n");
                    }
                }
                return 0;
            }
            if (args.Length == 4 && args[0] == "write")
            {
                var type = typeof(Ses).Assembly.GetType(args[1], true);
                var record = Activator.CreateInstance(type);
                var earlier = new Dictionary<string, object>();
                foreach (var line in File.ReadAllLines(args[3], utf8))
                {
                    if (line.Length == 0) continue;
                    var parts = line.Split('\t');
                    var field = type.GetField(parts[0]);
                    if (field == null) throw new InvalidDataException("no member " + parts[0]);
                    var value = Parse(field.FieldType, parts[1], earlier);
                    field.SetValue(record, value);
                    earlier[parts[0]] = value;
                }
                using (var output = File.Create(args[2])) formatter.Serialize(output, record);
                return 0;
            }
            Console.Error.WriteLine("usage: SavePeer.exe dump FILE OUT | write TYPE FILE IN");
            return 2;
        }
        catch (Exception e)
        {
            Console.Error.WriteLine("peer failed: " + e.GetType().Name + ": " + e.Message);
            return 1;
        }
    }
}
